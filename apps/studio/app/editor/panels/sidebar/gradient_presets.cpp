// The gradient swatches: each preset painted as a 9 × 9 mesh of coloured vertices, outlined,
// and made the background's gradient when clicked.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "vl_project/config.h"
#include "vl_project/gradient_presets.h"
#include "vl_render/color.h"
#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using vl_project::Gradient;

constexpr ui::Vec2 kSwatch{64, 40};
constexpr int kGrid = 9;  // vertices a side

// A colour that cannot be parsed counts as opaque black.
vl_render::Color stop_color(const vl_project::GradientStop& s) {
  return vl_render::parse_hex_color(s.color).value_or(vl_render::Color{0, 0, 0, 1});
}

// 64 cells of two triangles each make 384 indices over 81 shared vertices. The colour is worked
// out only at the vertices and blended between them, so a sharp change between two stops is
// softened.
void mesh(ImDrawList* dl, ui::Rect r, const Gradient& g) {
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const int cells = kGrid - 1;
  dl->PrimReserve(cells * cells * 6, kGrid * kGrid);
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  for (int row = 0; row < cells; ++row)
    for (int col = 0; col < cells; ++col) {
      // `n` is the cell's top left vertex. The offsets {0, 1, 9} and {1, 10, 9} are its two
      // triangles, which share the diagonal from top right to bottom left.
      const auto n = static_cast<ImDrawIdx>(base + row * kGrid + col);
      for (const int k : {0, 1, kGrid, 1, kGrid + 1, kGrid}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(n + k));
    }
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
      const ui::Rgba c = swatch_color(g, u, v);
      dl->PrimWriteVtx(ImVec2(r.min.x + u * r.width(), r.min.y + v * r.height()), uv, IM_COL32(c.r, c.g, c.b, 255));
    }
}

}  // namespace

// Projects the point onto the line from start to end and clamps it to 0..1. With start (0, 0) and
// end (1, 1), the point (0.5, 0) gives t = 0.5 / 2 = 0.25. When start and end coincide, the floor
// under the divisor makes t 0. No stops at all gives black.
ui::Rgba swatch_color(const Gradient& g, float u, float v) {
  const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
  const double t = std::clamp(((u - g.start.x) * dx + (v - g.start.y) * dy) / std::max(dx * dx + dy * dy, 0.000001), 0.0, 1.0);
  const auto& stops = g.stops;
  vl_render::Color c{0, 0, 0, 1};
  if (!stops.empty()) {
    // The first stop at or past t, which relies on the stops being in rising order. Before the
    // first stop and after the last, the colour stays that stop's own.
    const auto reach = std::find_if(stops.begin(), stops.end(), [&](const auto& s) { return static_cast<float>(s.at) >= t; });
    if (reach == stops.end()) c = stop_color(stops.back());
    else if (reach == stops.begin()) c = stop_color(*reach);
    else {
      const float a0 = static_cast<float>(std::prev(reach)->at), a1 = static_cast<float>(reach->at);
      // The share of the way between the two stops: t = 0.3 between 0.2 and 0.6 gives 0.25.
      const float w = static_cast<float>((t - a0) / std::max(a1 - a0, 0.000001f));
      const vl_render::Color x = stop_color(*std::prev(reach)), y = stop_color(*reach);
      c = {x.red + (y.red - x.red) * w, x.green + (y.green - x.green) * w, x.blue + (y.blue - x.blue) * w, 1};
    }
  }
  const auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(std::lround(f * 255), 0L, 255L)); };
  return {byte(c.red), byte(c.green), byte(c.blue), 255};
}

bool swatch_selected(const std::vector<vl_project::GradientStop>& preset,
                     const std::vector<vl_project::GradientStop>& current) {
  // Only the stops are compared, in order, so a gradient that runs in another direction still
  // marks its preset.
  return preset == current;
}

void gradient_presets(ui::Context& ctx, const editor::EditorView& view,
                      const std::vector<vl_project::GradientStop>& current) {
  const widgets::theme::Palette p = widgets::palette();
  bool first = true;
  for (const std::string_view name : vl_project::gradient_preset_names()) {
    const std::optional<Gradient> g = vl_project::gradient_preset(name);
    // A name without a gradient is skipped. `first` is cleared only by a swatch that is drawn, so
    // a skip at the start leaves no stray SameLine.
    if (!g) continue;
    if (!first) ImGui::SameLine();
    first = false;
    const bool selected = swatch_selected(g->stops, current);
    const ui::Response r = widgets::allocate(ctx, kSwatch, widgets::id_from("gradient preset", name));
    view.controls["inspector gradient " + std::string(name)] = r.rect;
    if (widgets::painter().paints()) mesh(ImGui::GetWindowDrawList(), r.rect, *g);
    if (selected) widgets::painter().stroke_rect(r.rect, 2, p.colors[role::AccentHover], 2, ui::StrokeAt::Inside);
    else widgets::painter().stroke_rect(r.rect, 2, p.colors[r.hovered ? role::MutedText : role::Border], 1, ui::StrokeAt::Inside);
    widgets::hover_text(r, name);
    // The closure owns a copy of the whole gradient; a click replaces the start and end along with
    // the stops.
    if (r.clicked) discrete_config_edit(view, [g = *g](Config& c) { c.styles.background.gradient = g; });
  }
}

}  // namespace vorelle::sidebar
