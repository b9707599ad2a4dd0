#include "app/editor/sidebar_section.h"

namespace vorelle::editor {

std::optional<SidebarSection> section_of_start_name(std::string_view name) {
  for (const auto& s : kSidebarSections)
    if (s.start_name == name) return s.section;
  return std::nullopt;
}

}  // namespace vorelle::editor
