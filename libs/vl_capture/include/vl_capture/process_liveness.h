#pragma once
// Whether a recorder's process still runs: the one rule every recorder's watch asks.
//
// A recorder is ended as hung only when it does not run, never because it is slow. What the
// process does decides, not how long it has delivered nothing:
//   - stopped (a thread in state T or t, as after SIGSTOP) for kStoppedLimit: hung;
//   - a thread waiting on its disk (state D): alive, however long; the owner may say that the
//     disk is not keeping up;
//   - runnable (state R) but given no processor, or using processor time, or reading or
//     writing anything: alive;
//   - none of these for kStillLimit while it owes work (a write to it waits, or it is a
//     producer that always works): hung.
// A process that has gone is not judged here: how it ended is its owner's to tell.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vl_capture::liveness {

using Clock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kStoppedLimit{1000};
inline constexpr std::chrono::milliseconds kStillLimit{5000};
// How long a wait on the disk goes on before it is told as the disk not keeping up.
inline constexpr std::chrono::milliseconds kSlowDiskLimit{2000};

// What /proc tells of a process at one moment.
struct Activity {
  bool stopped = false;          // some thread is stopped
  bool waiting_on_disk = false;  // some thread is in an uninterruptible wait (state D)
  bool runnable = false;         // some thread runs or waits for a processor
  std::uint64_t cpu_ticks = 0;   // utime + stime of all its threads
  std::uint64_t io_bytes = 0;    // rchar + wchar: what it read and wrote, pipes included
  friend bool operator==(const Activity&, const Activity&) = default;
};

// Reads /proc/PID/task/*/stat and /proc/PID/io; nothing once the process has gone.
std::optional<Activity> read_activity(pid_t pid);

enum class State { Running, WaitingOnDisk, Hung };

struct Verdict {
  State state = State::Running;
  Clock::duration lasted{};  // WaitingOnDisk: how long it has waited on the disk
  std::string why;           // Hung: "ffmpeg was stopped" or "ffmpeg did nothing for 5 s"
};

// The rule over successive looks at one process (pure: tested with made-up activities).
class Judge {
 public:
  // `owes_work`: whether doing nothing counts (a consumer fed through a pipe owes work only
  // while a write to it waits).
  Verdict look(const Activity& now_seen, Clock::time_point now, bool owes_work);

 private:
  std::optional<Activity> last_;
  Clock::time_point worked_at_{};
  std::optional<Clock::time_point> stopped_since_;
  std::optional<Clock::time_point> disk_since_;
};

}  // namespace vl_capture::liveness
