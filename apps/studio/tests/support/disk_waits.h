#pragma once
// Whether a thread or a process of the program under test sleeps on a frozen disk (a LoopDisk
// the test froze), read from /proc. A thread or process gone meanwhile waits on nothing.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vorelle::testing {

// The thread of /proc/<pid>/task/<tid> sleeps on the frozen disk: in an uninterruptible wait,
// and where the kernel tells, on the freeze's own lock, which every write to a frozen file
// system takes. Any thread of a busy machine short of memory sleeps so for a moment when a page
// of its program is read back in from the system's disk; that is not the frozen one.
inline bool thread_waits_on_disk(const std::filesystem::path& task) {
  std::ifstream in(task / "stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'D') return false;
  std::ifstream wchan_in(task / "wchan");
  const std::string wchan{std::istreambuf_iterator<char>(wchan_in), std::istreambuf_iterator<char>()};
  return wchan.empty() || wchan == "percpu_rwsem_wait";  // "0": it woke meanwhile
}

// A thread of the process `pid` sleeps on the disk: a write the frozen disk holds.
inline bool waits_on_disk(pid_t pid) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (thread_waits_on_disk(it->path())) return true;
  return false;
}

// The interface thread of the program `pid` (its main thread) sleeps on the disk.
inline bool interface_waits_on_disk(pid_t pid) {
  return thread_waits_on_disk(std::filesystem::path("/proc") / std::to_string(pid) / "task" / std::to_string(pid));
}

}  // namespace vorelle::testing
