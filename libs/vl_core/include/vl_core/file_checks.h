#pragma once
// File-system checks that answer false where the file system reports an error, for callers that
// only choose between candidates and have no failure to report.

#include <filesystem>

namespace vl {

// True when `p` names a regular file, links followed; false when it is missing, anything else,
// or cannot be examined.
bool is_file(const std::filesystem::path& p);

// True when `p` itself is a regular file: a link, even to one, is not; false on errors too.
bool is_plain_file(const std::filesystem::path& p);

}  // namespace vl
