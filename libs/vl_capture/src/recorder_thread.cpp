/*
 * Supplies the recorders' monotonic process clock, wall clock and thread names, and a thread that
 * is stopped by a token and then joined.
 */
#include "vl_capture/recorder_thread.h"

#include <pthread.h>

#include "take_over.h"

namespace vl_capture {

std::chrono::steady_clock::time_point process_start() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

double process_time_ms() {
  // The origin first: on the very first use it is fixed here, and must not come after `now`.
  const auto start = process_start();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double unix_time_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  if (ns < 0) return 0;
  return (double(ns / 1000000000) + double(ns % 1000000000) / 1e9) * 1000.0;
}

namespace {
thread_local std::string t_thread_name;
}  // namespace

void set_thread_name(const std::string& name) {
  // The full name is kept for thread_name(); the system gets 15 characters, as Linux refuses a
  // longer one outright.
  t_thread_name = name;
  ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

const std::string& thread_name() { return t_thread_name; }

StoppableThread::StoppableThread(std::string name, std::function<void(std::stop_token stop)> body) {
  thread_ = spawn_named(std::move(name), [stop = stop_.get_token(), body = std::move(body)] { body(stop); });
}

StoppableThread& StoppableThread::operator=(StoppableThread&& other) noexcept {
  return take_over(*this, std::move(other));
}

// Blocks until the body returns, so the body has to watch its token and must not call this itself.
// A second call finds nothing to join and does nothing more.
void StoppableThread::stop() {
  stop_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace vl_capture
