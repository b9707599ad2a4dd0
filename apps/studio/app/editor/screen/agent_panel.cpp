#include "app/editor/screen/agent_panel.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/composer.h"
#include "app/editor/panels/agent/conversation_view.h"
#include "app/editor/panels/agent/panel_header.h"
#include "app/editor/panels/agent/usage_line.h"
#include "app/editor/panels/sidebar/inspector.h"
#include "app/editor/panels/sidebar/tab_strip.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace vorelle::screen {
namespace {

namespace role = widgets::theme::role;

constexpr float kCardRadius = 14, kContentClipInset = 6;
constexpr ui::Vec2 kContentInset{18, 10};

// The selection the inspector showed when it was last drawn.
struct ShownSelection {
  editor::SelectedItem item;
};

// The chat's scroll area: what the bottom took last frame (from the chat's lower edge, the
// spacing between the items included) stays free below it; before it was measured, a guess.
// Never under 80 points.
float chat_height(const agent::AgentPanel& panel, float available) {
  const float bottom = panel.layout.bottom_height;
  return std::max(80.0f, bottom > 0 ? available - bottom : available - 118);
}

// The chat in a scroll area that follows its end while the user has not scrolled up.
void chat_area(ui::Context& ctx, const editor::EditorView& view, agent::AgentPanel& panel, ui::Rect region,
               std::optional<std::string>& suggestion) {
  const float width = std::max(1.0f, region.width());
  const float height = chat_height(panel, region.max.y - ImGui::GetCursorScreenPos().y);
  if (ImGui::BeginChild("##agent-chat", ImVec2(width, height), false, ImGuiWindowFlags_NoBackground)) {
    const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
    agent::conversation_view(ctx, view, panel, suggestion);
    if (at_end) ImGui::SetScrollHereY(1.0f);
    view.controls["agent chat"] = {{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                                   {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                                    ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}};
  }
  ImGui::EndChild();
}

}  // namespace

void agent_view(ui::Context& ctx, const editor::EditorView& view, agent::AgentPanel& panel) {
  const ImVec2 start = ImGui::GetCursorScreenPos(), avail = ImGui::GetContentRegionAvail();
  const ui::Rect region{{start.x, start.y}, {start.x + avail.x, start.y + avail.y}};
  const float width = std::max(1.0f, region.width());
  widgets::space(8);
  agent::header_row(ctx, view, panel, width);
  std::optional<std::string> suggestion;
  chat_area(ctx, view, panel, region, suggestion);
  if (suggestion) agent::start_agent_turn(panel, view, ctx, std::move(*suggestion));
  const float bottom_top = ImGui::GetCursorScreenPos().y;
  widgets::space(8);
  agent::queue_list(ctx, view, panel);
  bool send = agent::take_enter(ctx, panel);
  agent::composer(ctx, view, panel, send);
  const agent::UsageTotals& u = panel.usage;
  if (u.input + u.output != 0) {
    const std::string detail = agent::usage_detail_text(u.input + u.cache_creation, u.output, u.cache_read);
    const std::uint64_t tokens = u.input + u.output + u.cache_read + u.cache_creation;
    widgets::space(5);
    // A row 16 high with the line at its right end.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x + width - widgets::text_size(11, agent::usage_text(tokens, u.cost)).x, row.y));
    view.controls["agent usage"] = agent::usage_line(ctx, detail, tokens, u.cost, widgets::palette().colors[role::FaintText]);
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy(ImVec2(width, 16));
    widgets::space(2);
  }
  // The chat is sized by this frame's height of what lies below it, so a change (the usage line
  // appearing, a queue growing) needs one more frame even when nothing else asks for one.
  const float bottom_height = ImGui::GetCursorScreenPos().y - bottom_top;
  if (bottom_height != panel.layout.bottom_height) ctx.request_repaint();
  panel.layout.bottom_height = bottom_height;
  if (send) agent::send_prompt(ctx, view, panel);
}

void agent_panel(ui::Context& ctx, const editor::EditorView& view, agent::AgentPanel& panel, ui::Rect region) {
  const ui::Rect strip = sidebar::tab_strip(ctx, view);
  view.controls["sidebar strip"] = strip;
  // The card takes what the strip leaves to its right, one item spacing away as in a row.
  const ui::Rect card{{strip.max.x + ImGui::GetStyle().ItemSpacing.x, region.min.y}, region.max};
  const widgets::theme::Palette p = widgets::palette();
  widgets::painter().fill_rect(card, kCardRadius, p.colors[role::Panel]);
  widgets::painter().stroke_rect(card, kCardRadius, p.colors[role::Border], 1);
  view.controls["sidebar card"] = card;

  const ui::Rect content{{card.min.x + kContentInset.x, card.min.y + kContentInset.y},
                         {card.max.x - kContentInset.x, card.max.y - kContentInset.y}};
  view.controls["sidebar content"] = content;
  // What the content draws may run past its sides into the card's margin, but not onto the
  // card's edge, and never past the sidebar's own clip.
  const ImDrawList* parent = ImGui::GetWindowDrawList();
  const ImVec2 parent_min = parent->GetClipRectMin(), parent_max = parent->GetClipRectMax();
  const ImVec2 clip_min(std::max(parent_min.x, card.min.x + kContentClipInset), std::max(parent_min.y, card.min.y));
  const ImVec2 clip_max(std::min(parent_max.x, card.max.x - kContentClipInset), std::min(parent_max.y, card.max.y));
  ImGui::SetCursorScreenPos(ImVec2(content.min.x, content.min.y));
  const ImVec2 size(std::max(1.0f, content.width()), std::max(1.0f, content.height()));
  if (ImGui::BeginChild("##sidebar-card", size, false,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                            ImGuiWindowFlags_NoScrollWithMouse)) {
    ImGui::PushClipRect(clip_min, clip_max, false);
    const editor::SidebarSection section = view.sidebar_section;
    if (section == editor::SidebarSection::Agent) {
      agent_view(ctx, view, panel);
    } else {
      // Each view scrolls in an area of its own, so that it keeps its scroll position; a new
      // selection shows from the view's top, where the item's block is.
      const std::string id = "##sidebar-view-" + std::to_string(static_cast<int>(section));
      editor::SelectedItem& shown = view.panel_memory.get<ShownSelection>().item;
      const editor::SelectedItem& selected = view.document.selection.item;
      if (selected != shown && view.document.selection.has_item()) ImGui::SetNextWindowScroll(ImVec2(-1, 0));
      shown = selected;
      if (ImGui::BeginChild(id.c_str(), ImGui::GetContentRegionAvail(), false, ImGuiWindowFlags_NoBackground))
        sidebar::inspector(ctx, view, section);
      ImGui::EndChild();
    }
    ImGui::PopClipRect();
  }
  ImGui::EndChild();
}

}  // namespace vorelle::screen
