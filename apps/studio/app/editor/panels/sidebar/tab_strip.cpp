/*
 * Draws the sidebar's views as one vertical group of icon buttons and returns the rectangle the
 * group covers. Each button's rectangle is also recorded under "tab " and its label, and a click
 * is passed on through the view's actions.
 */
#include "app/editor/panels/sidebar/tab_strip.h"

#include "app/editor/editor_view.h"
#include "widgets/area.h"
#include "widgets/buttons.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

using editor::SidebarSection;
using widgets::Icon;

// Each view's icon, by the view's value.
constexpr Icon kTabIcons[] = {Icon::General,  Icon::Cursor,   Icon::CameraLayout, Icon::Face,
                              Icon::Captions, Icon::Speaker,  Icon::Narration,    Icon::Keyboard,
                              Icon::Animations, Icon::Agent,  Icon::DeviceFrame,  Icon::Chapters};
// Catches a view added without an icon; it compares only the counts, so the order of the icons
// still has to follow the enum.
static_assert(std::size(kTabIcons) == std::size_t(SidebarSection::Count), "tab icon table out of sync");

constexpr float kTopSpace = 8, kTabGap = 6;

}  // namespace

ui::Rect tab_strip(ui::Context& ctx, const editor::EditorView& view) {
  // The group makes the whole column count as one item, which is what the rectangle calls after
  // EndGroup measure.
  ImGui::BeginGroup();
  widgets::space(kTopSpace);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, kTabGap));
  for (const SidebarSection s : editor::kSidebarRail) {
    const std::string label = editor::section_label(s);
    ImGui::PushID(static_cast<int>(s));
    const ui::Response r = widgets::tool_button(ctx, kTabIcons[std::size_t(s)], view.sidebar_section == s, label);
    ImGui::PopID();
    view.controls["tab " + std::string(label)] = r.rect;
    if (r.clicked) view.actions.set_sidebar_section(s);
  }
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

}  // namespace vorelle::sidebar
