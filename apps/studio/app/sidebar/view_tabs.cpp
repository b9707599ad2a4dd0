/*
 * Draws the sidebar's row of icon buttons, wrapping to the available width. The rail sets which
 * views appear and in what order, the icon table and label_of supply each button's look, and a
 * click goes to the editor, which holds the chosen section.
 */
#include "app/sidebar/view_tabs.h"

#include "app/editor/editor.h"
#include "app/editor/screen.h"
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
// Only the length is checked; the order must be kept in step with SidebarSection by hand, as the
// table is indexed by its value.
static_assert(std::size(kTabIcons) == std::size_t(SidebarSection::Count), "tab icon table out of sync");

std::string_view label_of(SidebarSection s) {
  for (const auto& n : editor::kSidebarSections)
    if (n.section == s) return n.label;
  // A section without an entry gets an empty label.
  return {};
}

}  // namespace

void view_tabs(ui::Context& ctx, editor::Editor& ed) {
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  bool first = true;
  for (const SidebarSection s : editor::kSidebarRail) {
    if (!first) {
      ImGui::SameLine(0, 2);
      // SameLine has already moved the cursor to where the next button would start, so a button
      // that would cross the right edge goes to a new row instead.
      if (ImGui::GetCursorScreenPos().x + widgets::kToolButtonSize.x > right) ImGui::NewLine();
    }
    first = false;
    const std::string_view label = label_of(s);
    // The section's value keeps the button ids apart, whatever their labels.
    ImGui::PushID(static_cast<int>(s));
    const ui::Response r = widgets::tool_button(ctx, kTabIcons[std::size_t(s)], ed.sidebar_section == s, label);
    ImGui::PopID();
    editor::mark(ed, "tab " + std::string(label), r.rect);
    if (r.clicked) ed.set_sidebar_section(s);
  }
  widgets::space(6);
}

}  // namespace vorelle::sidebar
