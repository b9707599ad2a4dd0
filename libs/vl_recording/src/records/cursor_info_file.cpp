#include "vl_recording/file_read.h"
#include "vl_recording/cursor_info.h"
#include "vl_recording/folder_path.h"

namespace vl_recording {

vl::Result<std::vector<CursorInfo>, FileError> load_cursors(const std::filesystem::path& folder) {
  return read_json_file<std::vector<CursorInfo>>(folder / "cursors.json");
}

vl::Result<std::filesystem::path, FileError> cursor_image_path(const std::filesystem::path& folder, std::string_view id) {
  return path_in_folder(folder / "cursors", std::string(id) + ".png");
}

}  // namespace vl_recording
