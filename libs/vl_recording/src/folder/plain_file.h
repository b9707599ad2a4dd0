#pragma once
// The files a finished recording's rewrites read: a link is never followed out of the folder.

#include <filesystem>
#include <system_error>

namespace vl_recording::merge {

// A regular file itself, not a link to one.
inline bool is_plain_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

}  // namespace vl_recording::merge
