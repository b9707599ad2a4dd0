#include "log_writer.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

namespace vl_capture::detail {

// Shared with the thread, which may outlive the writer when the disk stays frozen.
struct LogWriter::State {
  std::mutex mutex;
  std::condition_variable wake;     // lines to write, or the end
  std::condition_variable written;  // the queue emptied further
  std::deque<std::string> queue;
  std::size_t capacity = 0;
  std::uint64_t pushed = 0;  // lines queued, drop notes included
  std::uint64_t done = 0;    // lines written or failed
  std::uint64_t dropped = 0;
  bool closing = false;
  int fd = -1;
  DroppedLine dropped_line;

  // The count of the lines dropped since the last one queued, as a line of its own. Under the lock.
  void queue_dropped_count() {
    queue.push_back(dropped_line(dropped));
    ++pushed;
    dropped = 0;
  }

  void append(std::string_view rest) const {
    while (!rest.empty()) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a full disk: the line is lost, the recording goes on
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return closing || !queue.empty(); });
      if (queue.empty()) break;
      std::string line = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      append(line);
      lock.lock();
      ++done;
      written.notify_all();
    }
    ::close(fd);
  }
};

LogWriter::LogWriter(int fd, DroppedLine dropped_line, std::size_t queue_lines) : state_(std::make_shared<State>()) {
  state_->fd = fd;
  state_->capacity = queue_lines;
  state_->dropped_line = std::move(dropped_line);
  std::thread([state = state_] { state->run(); }).detach();
}

LogWriter::~LogWriter() {
  {
    // Lines dropped at the end have no later line to carry their count: the count goes last.
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.dropped > 0) {
      s.queue_dropped_count();
      s.wake.notify_one();
    }
  }
  (void)flush(std::chrono::duration_cast<std::chrono::milliseconds>(kFinishWait));
  std::lock_guard lock(state_->mutex);
  state_->closing = true;
  state_->wake.notify_one();
}

void LogWriter::push(std::string line) {
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  const std::size_t note = s.dropped > 0 ? 1 : 0;
  if (s.queue.size() + note + 1 > s.capacity) {
    ++s.dropped;
    return;
  }
  if (note) s.queue_dropped_count();
  s.queue.push_back(std::move(line));
  ++s.pushed;
  s.wake.notify_one();
}

bool LogWriter::flush(std::chrono::milliseconds within) const {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  const std::uint64_t target = s.pushed;
  return s.written.wait_for(lock, within, [&] { return s.done >= target; });
}

}  // namespace vl_capture::detail
