#pragma once
// What the streams on PulseAudio's asynchronous API share: a threaded main loop with a context
// ready on it, the loop's lock for one scope, and the steady clock's time of the server's
// timestamps.

#include <pulse/pulseaudio.h>

#include <chrono>

#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {

// The loop's lock for one scope.
class Locked {
 public:
  explicit Locked(pa_threaded_mainloop* l) : loop_(l) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

AudioError context_error(pa_context* c);

// A main loop on a thread of its own (named `thread_name`, as `ps -L` shows it) and a context
// connected on it to the default server. `on_state` hears the context's changes on the loop's
// thread; it must signal the loop, which open() and wait_ready() wait on.
struct PulseConnection {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;

  // Starts the loop and connects, waiting (locked) until the context is ready.
  vl::Result<void, AudioError> open(const char* thread_name, pa_context_notify_cb_t on_state, void* self);
  // Locked: waits until `stream`, being connected, is ready.
  vl::Result<void, AudioError> wait_ready(pa_stream* stream);
  // Disconnects `stream` (if any) and the context with no callback left to run, then stops and
  // frees the loop. Unlocked.
  void close(pa_stream* stream);
};

// The steady clock's time of a wall-clock time, from readings of the two clocks taken together:
// a reader held up between them (as a thread held to a sliver of a core is, anywhere) would put
// the time early by as long as it was held.
std::chrono::steady_clock::time_point steady_time_of(const timeval& wall);

}  // namespace vl_platform::audio::detail
