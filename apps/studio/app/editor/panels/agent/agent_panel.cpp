#include "app/editor/panels/agent/agent_panel.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/inspector.h"
#include "app/editor/panels/sidebar/view_tabs.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace vorelle::agent {

// Every view but the agent's shows the inspector in a scroll area of its own, so that each view
// keeps its scroll position. The conversation comes with its own work; until then the Agent
// view names itself.
void agent_panel(ui::Context& ctx, const editor::EditorView& view, ui::Rect region) {
  sidebar::view_tabs(ctx, view, region.width());
  const editor::SidebarSection section = view.sidebar_section;
  if (section == editor::SidebarSection::Agent) {
    const std::string label = editor::section_label(section);
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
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
