#pragma once
// What the recordings' own logs say: the program's recorders tell their steps there, and a test
// of the program from outside waits for a step by its line.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vorelle::testing {

// Whether the log of any recording in `recordings` holds `line`.
inline bool a_recording_log_says(const std::filesystem::path& recordings, std::string_view line) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(recordings, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".log") continue;
    std::ifstream in(it->path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find(line) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vorelle::testing
