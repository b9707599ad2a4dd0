#pragma once
// The order of the presets list: by display name, lower-cased by the Unicode rules, compared
// byte by byte. Used with a stable sort, so names that differ only in letter case keep the
// folder listing's order.

#include <filesystem>
#include <string_view>

namespace vl_project::preset {

bool display_name_less(std::string_view a, std::string_view b);
// The same order for presets shown by their folders' stems.
bool name_less(const std::filesystem::path& a_folder, const std::filesystem::path& b_folder);

}  // namespace vl_project::preset
