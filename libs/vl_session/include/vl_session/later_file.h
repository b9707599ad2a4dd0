#pragma once
// A recording paused and resumed has one file per session for each of its sources; the files
// play one after another, each from the recording time at which its session begins.

#include <filesystem>
#include <vector>

namespace vl_session::source {

// A later file of the same source: from time `start_ms` on, its media time 0.
struct LaterFile {
  std::filesystem::path path;
  double start_ms = 0;
};

struct FileTime {
  const std::filesystem::path* file = nullptr;
  double time_ms = 0;  // in that file
};

// The file that shows recording time `t_ms` (the last later file that begins at or before it,
// else `first`) and the time in it, never below 0. A time that is not a number is 0 of `first`.
FileTime file_at(const std::filesystem::path& first, const std::vector<LaterFile>& later, double t_ms);

}  // namespace vl_session::source
