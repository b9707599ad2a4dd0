#include "app/editor/panels/busy_line.h"

#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vorelle::panels {
namespace {

constexpr float kTurnSeconds = 1.0f;  // one turn of the spinner
constexpr float kArcTurns = 0.75f;    // the drawn part of the circle
constexpr int kArcPoints = 24;

// The toolkit has no spinner: an open arc turning once a second, the interaction height high.
void spinner(ui::Context& ctx) {
  const float side = ImGui::GetFrameHeight();
  const ui::Response r = widgets::allocate(ctx, {side, side});
  const ui::Vec2 c = r.rect.center();
  const float radius = side / 2 - 2;
  const float start = static_cast<float>(std::fmod(ImGui::GetTime() / kTurnSeconds, 1.0)) * 2 * std::numbers::pi_v<float>;
  std::vector<ui::Vec2> arc;
  for (int i = 0; i <= kArcPoints; ++i) {
    const float a = start + kArcTurns * 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kArcPoints;
    arc.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  widgets::painter().path(arc, false, widgets::palette().colors[widgets::theme::role::MutedText], 2);
  ctx.request_repaint();
}

}  // namespace

void busy_line(std::string_view text, ui::Context& ctx, bool no_spinner) {
  if (!no_spinner) {
    spinner(ctx);
    ImGui::SameLine();
  }
  ImGui::AlignTextToFramePadding();
  widgets::hint_label(ctx, text);
}

}  // namespace vorelle::panels
