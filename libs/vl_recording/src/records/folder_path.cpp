#include "vl_recording/folder_path.h"

#include <string>

namespace vl_recording {
namespace {

class OutsideFolderCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "recording folder"; }
  std::string message(int) const override { return "file name leads outside the recording folder"; }
};

// Checked on the text itself, so no file-system state (links, missing folders) can change the
// answer: every part must be a plain name.
bool is_plain_relative(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part == "." || part == "..") return false;
    if (part.find('\0') != std::string_view::npos) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::error_code outside_folder_error() {
  static const OutsideFolderCategory category;
  return {1, category};
}

vl::Result<std::filesystem::path, FileError> path_in_folder(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path joined = folder / std::filesystem::path(std::string(name));
  if (!is_plain_relative(name)) return vl::Err(FileError::io_at(joined, outside_folder_error()));
  return joined;
}

}  // namespace vl_recording
