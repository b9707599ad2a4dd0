/*
 * Paints the ring over a tile in layers: scrim, track circle, arc and, for a known fraction, the
 * percentage. The radius, arc and label come from small functions without drawing or state, and
 * the spinning angle follows from the clock alone.
 */
#include "app/editor/panels/sidebar/progress_ring.h"

#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace vorelle::sidebar {

namespace role = widgets::theme::role;

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kStroke = 3, kLabelSize = 11, kLabelGap = 12;
constexpr int kSegmentsPerTurn = 48;

ui::Rgba at_60_percent(ui::Rgba c) { return ui::scaled(c, 0.6f); }

}  // namespace

// A 94 wide square tile gives 16.9; one of 40 gives 7.2, raised to 10.
float progress_ring_radius(ui::Rect tile) { return std::clamp(std::min(tile.width(), tile.height()) * 0.18f, 10.0f, 22.0f); }

RingArc progress_ring_arc(RingMode mode, float fraction, double now) {
  // Starts at the top; at least 2% of a turn is drawn, so a download at 0 still shows an arc.
  if (mode == RingMode::Fraction) return {-std::numbers::pi_v<float> / 2, std::max(fraction, 0.02f) * kTau};
  // A quarter turn moving at 5 radians a second, about 1.26 seconds a round.
  return {static_cast<float>(std::fmod(now * 5.0, static_cast<double>(kTau))), std::numbers::pi_v<float> / 2};
}

std::string progress_ring_label(float fraction) {
  return std::to_string(static_cast<int>(std::lround(fraction * 100.0f))) + "%";
}

void progress_ring(ui::Context& ctx, ui::Rect tile, RingMode mode, float fraction) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  pt.fill_rect(tile, 9, at_60_percent(p.colors[role::WindowBg]));
  const ui::Vec2 c = tile.center();
  const float r = progress_ring_radius(tile);
  pt.stroke_circle(c, r, at_60_percent(p.colors[role::FaintText]), kStroke);

  const RingArc arc = progress_ring_arc(mode, fraction, ImGui::GetTime());
  // A quarter turn gets 0.25 * 48 = 12 segments; the shortest arc gets 2.
  const int n = std::max(static_cast<int>(std::ceil(arc.sweep / kTau * kSegmentsPerTurn)), 2);
  std::vector<ui::Vec2> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  // Runs to n inclusive, as n segments need n + 1 points.
  for (int i = 0; i <= n; ++i) {
    const float a = arc.start + static_cast<float>(i) * arc.sweep / static_cast<float>(n);
    points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  const ui::Rgba accent = p.colors[role::Accent];
  pt.path(points, false, accent, accent.a == 0 ? 0.0f : kStroke);

  if (mode == RingMode::Fraction) {
    const std::string label = progress_ring_label(fraction);
    const ui::Vec2 size = pt.measure_text(kLabelSize, label);
    pt.text({c.x - size.x / 2, c.y + r + kLabelGap}, kLabelSize, p.colors[role::Text], label);
  }
  ctx.request_repaint();
}

}  // namespace vorelle::sidebar
