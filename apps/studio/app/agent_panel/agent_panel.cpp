#include "app/agent_panel/agent_panel.h"

#include "app/editor/editor.h"
#include "app/theme.h"

#include <imgui.h>

namespace vorelle::agent_panel {

// The conversation and the section panels come with their own work; until then the panel
// names the selected section.
void agent_panel(ui::Context&, editor::Editor& ed, ui::Rect) {
  for (const auto& s : editor::kSidebarSections)
    if (s.section == ed.sidebar_section) ImGui::TextUnformatted(s.label.data(), s.label.data() + s.label.size());
}

}  // namespace vorelle::agent_panel
