/*
 * Draws the agent panel's header row and the animated dots shown during a turn. Both place their
 * parts at absolute positions worked out from the cursor, then reserve the whole row with one
 * Dummy, so the layout below depends on the row's size and not on what was painted in it. The dots
 * keep no state: their height and colour follow from the input time alone.
 */
#include "app/editor/panels/agent/panel_header.h"

#include "app/editor/editor_view.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::agent {
namespace {

namespace role = widgets::theme::role;

// Empties the chat, its snapshots and its usage; the prompt, the queue and the model stay.
void clear_chat(AgentPanel& panel) {
  panel.conversation.clear();
  panel.answer_history.clear();
  panel.items.clear();
  panel.usage = {};
}

}  // namespace

void header_row(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, float width) {
  const widgets::theme::Palette p = widgets::palette();
  const float row_h = std::max(ImGui::GetFrameHeight(), 20.0f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ui::Painter& pt = widgets::painter();
  const float icon_top = origin.y + (row_h - 20) / 2;
  widgets::paint_icon(pt, {{origin.x, icon_top}, {origin.x + 20, icon_top + 20}}, widgets::Icon::Agent,
                      p.colors[role::Text]);
  const ui::Vec2 title = widgets::text_size(16, "Agent");
  pt.text({origin.x + 20 + ImGui::GetStyle().ItemSpacing.x, origin.y + (row_h - title.y) / 2}, 16,
          p.colors[role::Text], "Agent");
  // Clear chat at the row's right end.
  const ui::Vec2 button = widgets::icon_button_size(16);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + width - button.x, origin.y + (row_h - button.y) / 2));
  // Clearing waits for the turn to end, so the conversation is not emptied while a turn is still
  // running on it.
  const bool enabled = !panel.items.empty() && !panel.running();
  const ui::Response clear = widgets::agent_clear_chat_button(ctx, enabled);
  view.controls["agent clear chat"] = clear.rect;
  if (clear.clicked && enabled) clear_chat(panel);
  // Back to the row's start, since placing the button moved the cursor to the right end; without
  // this the Dummy would begin there and run past the panel.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, row_h));
}

// A sine moved into the range 0 to 1, repeating about every 1.57 seconds. Each dot trails the one
// before by 0.9 / 4 = 0.225 seconds, which makes the wave run left to right.
float working_dot_rise(double seconds, int index) {
  return static_cast<float>(0.5 + 0.5 * std::sin(4 * seconds - 0.9 * index));
}

ui::Rgba working_dot_color(ui::Rgba text, ui::Rgba faint, float rise) {
  const auto mix = [rise](std::uint8_t a, std::uint8_t b) {
    // Adding 0.5 makes the cast round to nearest: 200 and 101 at rise 0.5 give 150.5, then 151.
    // The clamp keeps the value within what a byte holds.
    return static_cast<std::uint8_t>(std::clamp(a * rise + b * (1 - rise) + 0.5f, 0.0f, 255.0f));
  };
  return {mix(text.r, faint.r), mix(text.g, faint.g), mix(text.b, faint.b), mix(text.a, faint.a)};
}

void working_indicator(ui::Context& ctx, bool stopping, ui::Rgba faint) {
  const float row_h = ImGui::GetFrameHeight();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float x0 = origin.x, yc = origin.y + row_h / 2;
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const double t = ImGui::GetTime();
  for (int i = 0; i < 3; ++i) {
    const float s = working_dot_rise(t, i);
    // Dot centres are 5, 14 and 23 points in, so the last one ends before the note at 30. Screen y
    // grows downward, hence the minus for rising.
    pt.fill_circle({x0 + 5 + 9.0f * float(i), yc - 2 * s}, 2.8f,
                   working_dot_color(p.colors[role::Text], p.colors[role::FaintText], s));
  }
  ctx.request_repaint();
  if (stopping) {
    constexpr std::string_view kNote = "Stopping after this step";
    const ui::Vec2 size = widgets::text_size(12.5f, kNote);
    pt.text({x0 + 30 + ImGui::GetStyle().ItemSpacing.x, yc - size.y / 2}, 12.5f, faint, kNote);
  }
  ImGui::Dummy(ImVec2(std::max(1.0f, ImGui::GetContentRegionAvail().x), row_h));
}

}  // namespace vorelle::agent
