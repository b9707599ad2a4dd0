/*
 * Loads a recording's cursor list from cursors.json and builds the path of a cursor's image: id
 * "7" gives cursors/7.png under the recording folder.
 */
#include "recording/read_json_file.h"
#include "vl_project/recording/cursor_info.h"
#include "vl_project/recording/folder_path.h"

namespace vl_project::recording {

vl::Result<std::vector<CursorInfo>, Error> load_cursors(const std::filesystem::path& folder) {
  return read_json_file<std::vector<CursorInfo>>(folder / "cursors.json");
}

vl::Result<std::filesystem::path, Error> cursor_image_path(const std::filesystem::path& folder, std::string_view id) {
  return path_in_folder(folder / "cursors", std::string(id) + ".png");
}

}  // namespace vl_project::recording
