/*
 * Both lookups scan kSidebarSections from the top, so the table alone decides labels, shortcuts
 * and start names.
 */
#include "app/editor/sidebar_section.h"
#include "app/base/shortcut_text.h"

namespace vorelle::editor {

std::string section_label(SidebarSection section) {
  for (const auto& s : kSidebarSections)
    if (s.section == section)
      return s.shortcut_key.empty() ? std::string(s.label) : base::with_shortcut(s.label, base::modifier::Ctrl, s.shortcut_key);
  // Count has no row in the table, so it gives an empty label.
  return {};
}

std::optional<SidebarSection> section_of_start_name(std::string_view name) {
  for (const auto& s : kSidebarSections)
    if (s.start_name == name) return s.section;
  return std::nullopt;
}

}  // namespace vorelle::editor
