#pragma once
// The order of the presets list: by display name (the folder's stem), lower-cased by the
// Unicode rules, compared byte by byte. Used with a stable sort, so names that differ only in
// letter case keep the folder listing's order.

#include <filesystem>

namespace vl_project::preset {

bool name_less(const std::filesystem::path& a_folder, const std::filesystem::path& b_folder);

}  // namespace vl_project::preset
