#pragma once
// Whether the program's interface thread is at rest: waiting in the window system's poll for
// input or a wake-up, as it does between frames, and drawing no frame meanwhile. A step timed
// from a click is timed from rest: a click that lands in a long frame of the program's own (its
// first render of the preview takes seconds on two loaded cores) waits for that frame's end,
// which no answer to the pointer measured before it shows.

#include <sys/types.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "vl_core/testing/proc_files.h"

namespace vorelle::testing {

// The interface thread is the process's first thread: its id is the process id.
inline std::filesystem::path interface_thread_entry(pid_t pid) {
  return std::filesystem::path("/proc") / std::to_string(pid) / "task" / std::to_string(pid);
}

// In poll or ppoll (their x86-64 numbers), the calls GLFW waits for events in.
inline bool interface_thread_polls(pid_t pid) {
  const auto syscall = vl::testing::read_proc_file(interface_thread_entry(pid) / "syscall");
  if (!syscall) return false;
  long call = -1;
  std::from_chars(syscall->data(), syscall->data() + syscall->size(), call);
  return call == 7 || call == 271;
}

// The thread's processor time so far, in clock ticks; none once it is gone.
inline std::optional<unsigned long long> interface_thread_ticks(pid_t pid) {
  const auto stat = vl::testing::read_proc_stat(interface_thread_entry(pid));
  if (!stat) return std::nullopt;
  const auto user = stat->number(14), system = stat->number(15);
  if (!user || !system) return std::nullopt;
  return *user + *system;
}

// Waits until the interface thread has been seen polling in every look, 20 ms apart, over
// `quiet`, with no processor time spent between; false when `limit` passed first or the program
// is gone.
inline bool wait_until_at_rest(pid_t pid, std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                               std::chrono::seconds limit = std::chrono::seconds(120)) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + limit;
  std::optional<Clock::time_point> resting_since;
  std::optional<unsigned long long> ticks;
  while (Clock::now() < until) {
    const auto now_ticks = interface_thread_ticks(pid);
    if (!now_ticks) return false;
    const bool polls = interface_thread_polls(pid);
    if (!polls || now_ticks != ticks) {
      ticks = now_ticks;
      resting_since.reset();
      if (polls) resting_since = Clock::now();
    } else if (!resting_since) {
      resting_since = Clock::now();
    } else if (Clock::now() - *resting_since >= quiet) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace vorelle::testing
