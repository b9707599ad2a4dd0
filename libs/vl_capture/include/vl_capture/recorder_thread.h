#pragma once
// Threads of the recorders: named, with a failure that ends the body caught at the thread's
// edge (and dropped by whoever stops it), a stop flag shared with the body, and a release
// that stops and joins a thread nobody stopped.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "vl_core/result.h"
#include "vl_capture/recording_error.h"

namespace vl_capture {

// The process start instant: the origin of every processTimeMs. Fixed by its first use.
std::chrono::steady_clock::time_point process_start();
// Milliseconds since process_start().
double process_time_ms();
// Milliseconds since 1970-01-01 UTC on the wall clock, with its fraction; 0 before 1970.
double unix_time_ms();

// Names the calling thread. The system keeps at most 15 characters of it; the whole name stays
// with the thread for whatever reports it (thread_name()).
void set_thread_name(const std::string& name);
// The whole name given to the calling thread; "" for a thread never named.
const std::string& thread_name();

// Starts `body` on a thread named `name`. A failure that escapes the body ends the thread
// quietly instead of the process: the stop paths drop it.
template <class Body>
std::thread spawn_named(std::string name, Body body) {
  return std::thread([name = std::move(name), body = std::move(body)]() mutable {
    set_thread_name(name);
    try {
      body();
    } catch (...) {
    }
  });
}

// spawn_named for a recorder's start: a thread the system cannot create is an error value.
template <class Body>
vl::Result<std::thread, RecordingError> try_spawn_named(std::string name, Body body) {
  try {
    return spawn_named(std::move(name), std::move(body));
  } catch (const std::system_error& e) {
    return vl::Err(RecordingError::io_at("thread", e.code()));
  }
}

// A polling thread and the stop token it reads. Releasing it requests the stop and joins the
// thread when that has not been done; stop() does the same earlier. Stopping twice finds
// nothing to wait for.
class StoppableThread final {
 public:
  StoppableThread() = default;
  // `body` gets the token and returns once a stop is requested.
  StoppableThread(std::string name, std::function<void(std::stop_token stop)> body);
  // Takes over a thread already started that reads a token of `stop` (for a start that must
  // wait for the thread's first report before it knows whether to keep it).
  StoppableThread(std::stop_source stop, std::thread thread)
      : stop_(std::move(stop)), thread_(std::move(thread)) {}
  StoppableThread(StoppableThread&&) noexcept = default;
  StoppableThread& operator=(StoppableThread&& other) noexcept;
  ~StoppableThread() { stop(); }

  void stop();
  bool running() const { return thread_.joinable(); }

 private:
  std::stop_source stop_;
  std::thread thread_;
};

}  // namespace vl_capture
