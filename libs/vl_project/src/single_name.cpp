/*
 * Joins the folder with just the part of a name after its last slash, so "a/b.png" gives b.png; an
 * empty part, a dot name or a NUL gives nothing.
 */
#include "vl_project/single_name.h"

namespace vl_project {

std::optional<std::filesystem::path> file_in_folder(const std::filesystem::path& folder, std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos) return std::nullopt;
  return folder / std::filesystem::path(std::string(last));
}

}  // namespace vl_project
