#pragma once
// File names read from a recording folder's own files (metadata.json, cursors.json) are outside
// input: each must name a file inside that folder.

#include "vl_core/result.h"
#include "vl_recording/file_error.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vl_recording {

// The error code of a name that leads outside the folder (an absolute path, a "..", an empty
// name); it renders "file name leads outside the recording folder".
std::error_code outside_folder_error();

// folder / name when `name` is a relative path without "." or ".." parts; otherwise the Io error
// at folder / name with `outside_folder_error()`.
vl::Result<std::filesystem::path, FileError> path_in_folder(const std::filesystem::path& folder, std::string_view name);

}  // namespace vl_recording
