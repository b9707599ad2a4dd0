#include "app/editor/panels/agent/agent_panel.h"

#include "app/editor/editor.h"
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
void agent_panel(ui::Context& ctx, editor::Editor& ed, ui::Rect region) {
  sidebar::view_tabs(ctx, ed, region.width());
  const editor::SidebarSection view = ed.sidebar_section;
  if (view == editor::SidebarSection::Agent) {
    const std::string label = editor::section_label(view);
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    return;
  }
  const std::string id = "##sidebar-view-" + std::to_string(static_cast<int>(view));
  const float top = ImGui::GetCursorScreenPos().y;
  if (ImGui::BeginChild(id.c_str(), ImVec2(region.width(), std::max(1.0f, region.max.y - top)), false,
                        ImGuiWindowFlags_NoBackground))
    sidebar::inspector(ctx, ed, view);
  ImGui::EndChild();
}

}  // namespace vorelle::agent
