#pragma once
// Durable whole-file replace, for every file the program rewrites: the bytes go to a temporary
// file beside the target, which is flushed to disk, renamed over the target, and then the folder
// is flushed too. After a crash or a power cut at any moment the target holds its old or its new
// bytes, never a torn mix, and the rename itself is on disk once the call returns.

#include "vl_core/result.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vl {

// Which step failed: writing or flushing the temporary file (path = the temporary), or the
// rename and the folder flush (path = the target).
struct ReplaceError {
  std::filesystem::path path;
  std::error_code code;
};

// Writes `bytes` to `temporary` (created or truncated), then commit_file(). The temporary file
// stays after a failure; callers that want it gone remove it.
Result<void, ReplaceError> replace_file_via(const std::filesystem::path& temporary, const std::filesystem::path& target,
                                            std::string_view bytes);

// For a temporary file written by other means (a download): flushes it, renames it over
// `target` and flushes the target's folder.
Result<void, ReplaceError> commit_file(const std::filesystem::path& temporary, const std::filesystem::path& target);

// replace_file_via() through "<stem>.tmp" beside the target, which is removed after a failure.
std::error_code replace_file(const std::filesystem::path& target, std::string_view bytes);

// Copies the file `source` over `target` the same way, through "<target's name>.tmp" beside it
// (removed after a failure); the bytes go from file to file, never whole through memory.
std::error_code copy_file_replacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Creates or truncates the file and writes the bytes, without flushing: for files that are new
// (nothing old to keep) or whose loss costs nothing.
std::error_code write_whole_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace vl
