#pragma once
// Whether a piece of work of this program waits on the disk: its thread, or one of the program's
// child processes (a recorder's ffmpeg writing its last segment), asleep in the kernel where no
// signal wakes it. On a desktop that sleep is a read or write the disk holds. A busy machine
// short of memory puts a thread there for a moment too, while a page of its program is read
// back in, so a wait is told only once every look for a second has found one.

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace vorelle::recorder {

// The thread `tid` of this process, or a thread of one of its child processes, sleeps so now.
// A thread or process gone meanwhile is not waiting.
bool sleeps_uninterruptibly(pid_t tid);

class DiskWaitWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLookEvery = std::chrono::milliseconds(250);
  static constexpr auto kToldAfter = std::chrono::seconds(1);

  // Looks (at most every kLookEvery) and says whether the wait has lasted kToldAfter.
  bool waiting(pid_t tid, Clock::time_point now);

 private:
  std::optional<Clock::time_point> looked_, since_;
};

}  // namespace vorelle::recorder
