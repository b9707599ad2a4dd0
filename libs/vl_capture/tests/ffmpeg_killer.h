#pragma once
// An ffmpeg killed halfway through its run, for the tests of what a failed run leaves behind.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_folder.h"

namespace vl_capture::testing {

// The ffmpeg processes whose current folder is `work`.
inline std::vector<pid_t> ffmpeg_in(const std::filesystem::path& work) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(proc.path() / "cwd", link_ec) == work && read_text(proc.path() / "comm") == "ffmpeg\n")
      found.push_back(std::stoi(proc.path().filename().string()));
  }
  return found;
}

// Kills the ffmpeg whose current folder is `work` as soon as it runs.
inline std::jthread kill_ffmpeg_in(const std::filesystem::path& work) {
  return std::jthread([work](std::stop_token stop) {
    while (!stop.stop_requested()) {
      if (const std::vector<pid_t> found = ffmpeg_in(work); !found.empty()) {
        ::kill(found.front(), SIGKILL);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

}  // namespace vl_capture::testing
