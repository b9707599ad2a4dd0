#include "vl_project/single_name.h"

namespace vl_project {

bool is_single_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return !drive;
}

std::optional<std::filesystem::path> file_in_folder(const std::filesystem::path& folder, std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos) return std::nullopt;
  return folder / std::filesystem::path(std::string(last));
}

}  // namespace vl_project
