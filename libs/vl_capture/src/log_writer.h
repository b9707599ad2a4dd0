#pragma once
// The one writer of a log file: callers queue whole lines and return at once; a thread of the
// writer's own appends them in order. A stalled disk (frozen, a slow stick) must never hold a
// caller: a Stop, the interface thread or an ffmpeg's pump that logs would wait with it. While
// the queue is full new lines are dropped and counted, and the first line queued after room
// returns is preceded by the one `dropped_line(count)` makes, so the gap stands where it was;
// lines dropped with none after them are counted last, when the writer closes.
// The writer is the only owner of the file descriptor; it closes it once its queue is written.
// The destructor waits for the queue at most `kFinishWait`: a disk that stays frozen cannot hold
// the end of a recording or of the program, and what is still queued then is lost.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl_capture::detail {

class LogWriter {
 public:
  static constexpr std::size_t kQueueLines = 4096;
  static constexpr std::chrono::seconds kFinishWait{2};
  using DroppedLine = std::function<std::string(std::uint64_t count)>;

  // Takes `fd` (open for appending) over.
  LogWriter(int fd, DroppedLine dropped_line, std::size_t queue_lines = kQueueLines);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  void push(std::string line);
  // Waits until every line queued so far is written (or failed), at most `within`; true when so.
  bool flush(std::chrono::milliseconds within) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vl_capture::detail
