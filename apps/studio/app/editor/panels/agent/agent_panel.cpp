#include "app/editor/panels/agent/agent_panel.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/composer.h"
#include "app/editor/panels/agent/conversation_view.h"
#include "app/editor/panels/agent/panel_header.h"
#include "app/editor/panels/agent/usage_line.h"
#include "app/editor/panels/sidebar/inspector.h"
#include "app/editor/panels/sidebar/view_tabs.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace vorelle::agent {
namespace {

namespace role = widgets::theme::role;

// The chat's scroll area: what the bottom took last frame (from the chat's lower edge, the
// spacing between the items included) stays free below it; before it was measured, a guess.
// Never under 80 points.
float chat_height(const AgentPanel& panel, float available) {
  const float bottom = panel.layout.bottom_height;
  return std::max(80.0f, bottom > 0 ? available - bottom : available - 118);
}

// The chat in a scroll area that follows its end while the user has not scrolled up.
void chat_area(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, ui::Rect region,
               std::optional<std::string>& suggestion) {
  const float width = std::max(1.0f, region.width());
  const float height = chat_height(panel, region.max.y - ImGui::GetCursorScreenPos().y);
  if (ImGui::BeginChild("##agent-chat", ImVec2(width, height), false, ImGuiWindowFlags_NoBackground)) {
    const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
    conversation_view(ctx, view, panel, suggestion);
    if (at_end) ImGui::SetScrollHereY(1.0f);
    view.controls["agent chat"] = {{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                                   {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                    ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}};
  }
  ImGui::EndChild();
}

}  // namespace

void agent_view(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel) {
  const ImVec2 start = ImGui::GetCursorScreenPos(), avail = ImGui::GetContentRegionAvail();
  const ui::Rect region{{start.x, start.y}, {start.x + avail.x, start.y + avail.y}};
  const float width = std::max(1.0f, region.width());
  widgets::space(8);
  header_row(ctx, view, panel, width);
  std::optional<std::string> suggestion;
  chat_area(ctx, view, panel, region, suggestion);
  if (suggestion) start_agent_turn(panel, view, ctx, std::move(*suggestion));
  const float bottom_top = ImGui::GetCursorScreenPos().y;
  widgets::space(8);
  queue_list(ctx, view, panel);
  bool send = take_enter(ctx, panel);
  composer(ctx, view, panel, send);
  const UsageTotals& u = panel.usage;
  if (u.input + u.output != 0) {
    const std::string detail = usage_detail_text(u.input + u.cache_creation, u.output, u.cache_read);
    const std::uint64_t tokens = u.input + u.output + u.cache_read + u.cache_creation;
    widgets::space(5);
    // A row 16 high with the line at its right end.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x + width - widgets::text_size(11, usage_text(tokens, u.cost)).x, row.y));
    view.controls["agent usage"] = usage_line(ctx, detail, tokens, u.cost, widgets::palette().colors[role::FaintText]);
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(width, 16));
    widgets::space(2);
  }
  // The chat is sized by this frame's height of what lies below it, so a change (the usage line
  // appearing, a queue growing) needs one more frame even when nothing else asks for one.
  const float bottom_height = ImGui::GetCursorScreenPos().y - bottom_top;
  if (bottom_height != panel.layout.bottom_height) ctx.request_repaint();
  panel.layout.bottom_height = bottom_height;
  if (send) send_prompt(ctx, view, panel);
}

// Every view but the agent's shows the inspector in a scroll area of its own, so that each view
// keeps its scroll position.
void agent_panel(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, ui::Rect region) {
  sidebar::view_tabs(ctx, view, region.width());
  const editor::SidebarSection section = view.sidebar_section;
  if (section == editor::SidebarSection::Agent) {
    // Inset from the sidebar's edges, in an area of its own that clips to it.
    constexpr float kInset = 8;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x + kInset, at.y));
    const ImVec2 size(std::max(1.0f, region.max.x - at.x - 2 * kInset), std::max(1.0f, region.max.y - at.y));
    if (ImGui::BeginChild("##agent-view", size,
                          false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                                     ImGuiWindowFlags_NoScrollWithMouse))
      agent_view(ctx, view, panel);
    ImGui::EndChild();
    return;
  }
  const std::string id = "##sidebar-view-" + std::to_string(static_cast<int>(section));
  const float top = ImGui::GetCursorScreenPos().y;
  if (ImGui::BeginChild(id.c_str(), ImVec2(region.width(), std::max(1.0f, region.max.y - top)), false,
                        ImGuiWindowFlags_NoBackground))
    sidebar::inspector(ctx, view, section);
  ImGui::EndChild();
}

}  // namespace vorelle::agent
