/*
 * Orders presets by lowercased text, so names that differ in letter case alone tie; folders
 * compare by stem, without the last extension.
 */
#include "vl_project/preset_order.h"

#include "vl_core/unicode.h"

namespace vl_project::preset {

bool display_name_less(std::string_view a, std::string_view b) {
  return vl::unicode::to_lower(a) < vl::unicode::to_lower(b);
}

bool name_less(const std::filesystem::path& a_folder, const std::filesystem::path& b_folder) {
  return display_name_less(a_folder.stem().native(), b_folder.stem().native());
}

}  // namespace vl_project::preset
