#pragma once
// Whether a thread or a process of the program under test sleeps on a frozen disk (a LoopDisk
// the test froze), read from /proc. A thread or process gone meanwhile waits on nothing.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "vl_core/testing/proc_files.h"

namespace vorelle::testing {

// The thread of /proc/<pid>/task/<tid> sleeps on the frozen disk: in an uninterruptible wait,
// and where the kernel tells, on the freeze's own lock, which every write to a frozen file
// system takes. Any thread of a busy machine short of memory sleeps so for a moment when a page
// of its program is read back in from the system's disk; that is not the frozen one.
inline bool thread_waits_on_disk(const std::filesystem::path& task) {
  const auto stat = vl::testing::read_proc_stat(task);
  if (!stat || stat->state() != 'D') return false;
  const auto wchan = vl::testing::read_proc_file(task / "wchan");
  if (!wchan) return false;  // the thread has ended
  return wchan->empty() || *wchan == "percpu_rwsem_wait";  // "0": it woke meanwhile
}

// A thread of the process `pid` sleeps on the disk: a write the frozen disk holds.
inline bool waits_on_disk(pid_t pid) {
  const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const pid_t tid : vl::testing::proc_ids(tasks))
    if (thread_waits_on_disk(tasks / std::to_string(tid))) return true;
  return false;
}

// The interface thread of the program `pid` (its main thread) sleeps on the disk.
inline bool interface_waits_on_disk(pid_t pid) {
  return thread_waits_on_disk(std::filesystem::path("/proc") / std::to_string(pid) / "task" / std::to_string(pid));
}

}  // namespace vorelle::testing
