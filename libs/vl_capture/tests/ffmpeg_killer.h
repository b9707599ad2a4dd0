#pragma once
// An ffmpeg killed halfway through its run, for the tests of what a failed run leaves behind.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "test_folder.h"
#include "vl_core/testing/proc_files.h"

namespace vl_capture::testing {

// The ffmpeg processes whose current folder is `work`.
inline std::vector<pid_t> ffmpeg_in(const std::filesystem::path& work) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  for (const pid_t pid : vl::testing::proc_ids("/proc")) {
    const fs::path entry = fs::path("/proc") / std::to_string(pid);
    std::error_code link_ec;
    if (fs::read_symlink(entry / "cwd", link_ec) == work && vl::testing::read_proc_file(entry / "comm") == "ffmpeg\n")
      found.push_back(pid);
  }
  return found;
}

// Our own ffmpeg children whose command line holds `argument` among its arguments' text
// ("yuv4mpegpipe": a camera's capture).
inline std::vector<pid_t> our_ffmpeg_with(const std::string& argument) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  for (const pid_t pid : vl::testing::proc_ids("/proc")) {
    const fs::path entry = fs::path("/proc") / std::to_string(pid);
    const auto stat = vl::testing::read_proc_stat(entry);
    if (!stat || stat->name() != "ffmpeg" || stat->parent() != ::getpid()) continue;
    if (const auto args = vl::testing::read_proc_file(entry / "cmdline"); args && args->find(argument) != std::string::npos)
      found.push_back(pid);
  }
  return found;
}

// Whether the process is gone: ended and reaped (a zombie is still there).
// Whether `pid` has ended and been reaped. A process just killed takes a moment to end and be
// reaped on a busy machine, so this waits for it, for far longer than that.
inline bool process_gone(pid_t pid) {
  const std::string entry = "/proc/" + std::to_string(pid);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::exists(entry)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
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
