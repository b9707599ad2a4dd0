#pragma once
// Files the agent brings into the open package: a local file copied into its "assets" folder,
// and a drawn picture added to its media. Paths the model gives may start with "~".

#include "vl_core/result.h"
#include "vl_project/media.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_services::host {

// Trimmed; a first component of exactly "~" becomes HOME when HOME is set (else it stays).
std::filesystem::path expand_tilde(std::string_view path);

// The file's name in the package's "assets" folder. A different file already there under that
// name is kept (the project or its undo steps may use it): the copy takes the first free
// "<stem>-2<ext>", "<stem>-3<ext>", ... instead; a file with equal contents is not copied again.
vl::Result<std::string, std::string> import_into_assets(const std::filesystem::path& project_folder,
                                                        std::string_view path);

// The expanded path of an existing entry that is not a folder, else "no file at {}".
vl::Result<std::filesystem::path, std::string> existing_file(std::string_view path);

// "card-XXXXXXXX.png": the low 32 bits of the 64-bit FNV-1a hash of the SVG text, so that the
// same artwork always gets the same name.
std::string card_file_name(std::string_view svg);

// Adds the PNG bytes to the package's media under `file_name`. The file is written into a
// private folder made for this call (mode 0700), so nobody else can plant a link under the
// predictable name, and the folder is removed afterwards.
vl::Result<vl_project::MediaItem, std::string> add_png_picture(const std::filesystem::path& project_folder,
                                                               const std::string& file_name,
                                                               std::string_view png);

}  // namespace vl_services::host
