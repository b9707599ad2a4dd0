#pragma once
// A recording's file that is there but cannot be read (cut, or damaged): the video goes without
// what it holds, and every place that shows the recording says so, by file.

#include <filesystem>
#include <optional>
#include <string>

#include "vl_recording/file_error.h"

namespace vl_session::source {

struct UnreadFile {
  std::string holds;  // what the video goes without: "the pointer's moves"
  std::filesystem::path file;
  friend bool operator==(const UnreadFile&, const UnreadFile&) = default;
};

// The file a read failed on, unless the failure is that the file is not there: a recording
// without it is whole (an older recorder, or nothing recorded).
std::optional<UnreadFile> unread_file(const vl_recording::FileError& error, std::string holds);

// "The video goes without the pointer's moves: mousemoves-0.json cannot be read (the file is cut
// or damaged)."
std::string unread_file_text(const UnreadFile& f);

}  // namespace vl_session::source
