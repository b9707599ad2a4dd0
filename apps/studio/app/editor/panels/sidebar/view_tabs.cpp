/*
 * Lays the view buttons out by hand from left to right, wrapping when the next one would not fit
 * in the given width. Each button's rectangle is recorded under "tab " and its label, and a click
 * is passed on through the view's actions. At the end the layout cursor is moved below the last
 * line.
 */
#include "app/editor/panels/sidebar/view_tabs.h"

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
static_assert(std::size(kTabIcons) == std::size_t(SidebarSection::Count), "tab icon table out of sync");


}  // namespace

void view_tabs(ui::Context& ctx, const editor::EditorView& view, float width) {
  constexpr float kGap = 2;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImVec2 at = origin;
  for (const SidebarSection s : editor::kSidebarRail) {
    // The first button of a line is placed even if it is wider than the space. If buttons were 30
    // wide, a width of 100 would fit three, ending at 94, and the fourth would wrap.
    if (at.x > origin.x && at.x + widgets::kToolButtonSize.x > origin.x + width)
      at = ImVec2(origin.x, at.y + widgets::kToolButtonSize.y + kGap);
    ImGui::SetCursorScreenPos(at);
    const std::string label = editor::section_label(s);
    ImGui::PushID(static_cast<int>(s));
    const ui::Response r = widgets::tool_button(ctx, kTabIcons[std::size_t(s)], view.sidebar_section == s, label);
    ImGui::PopID();
    view.controls["tab " + std::string(label)] = r.rect;
    if (r.clicked) view.actions.set_sidebar_section(s);
    at.x += widgets::kToolButtonSize.x + kGap;
  }
  // Positions were set by hand, so the cursor is put back at the left edge, 6 below the last line,
  // for whatever is drawn next.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, at.y + widgets::kToolButtonSize.y + 6));
}

}  // namespace vorelle::sidebar
