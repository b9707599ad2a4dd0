/*
 * Opens and closes a PulseAudio connection whose loop runs on its own thread, and converts server
 * timestamps to the steady clock. open() comes first, then wait_ready() for each stream under the
 * loop's lock, then close() without it.
 */
#include "pulse_async.h"

#include "pulse_stream.h"

namespace vl_platform::audio::detail {

AudioError context_error(pa_context* c) { return pulse_error(c ? pa_context_errno(c) : PA_ERR_UNKNOWN); }

// On failure the loop and context made so far stay in the members, for close() to release.
vl::Result<void, AudioError> PulseConnection::open(const char* thread_name, pa_context_notify_cb_t on_state,
                                                   void* self) {
  loop = pa_threaded_mainloop_new();
  if (!loop) return vl::Err(pulse_error(PA_ERR_INTERNAL));
  pa_threaded_mainloop_set_name(loop, thread_name);
  if (pa_threaded_mainloop_start(loop) < 0) return vl::Err(pulse_error(PA_ERR_INTERNAL));
  // The loop's thread is already running, so the context may be touched only under the lock from
  // here on.
  Locked lock(loop);
  context = pa_context_new(pa_threaded_mainloop_get_api(loop), "vorelle");
  if (!context) return vl::Err(pulse_error(PA_ERR_INTERNAL));
  pa_context_set_state_callback(context, on_state, self);
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return vl::Err(context_error(context));
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return {};
    if (!PA_CONTEXT_IS_GOOD(state)) return vl::Err(context_error(context));
    // Waiting releases the lock so the loop's thread can work. A wake-up may have another cause,
    // so the state is read again.
    pa_threaded_mainloop_wait(loop);
  }
}

vl::Result<void, AudioError> PulseConnection::wait_ready(pa_stream* stream) {
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) return {};
    if (!PA_STREAM_IS_GOOD(state)) return vl::Err(context_error(context));
    pa_threaded_mainloop_wait(loop);
  }
}

void PulseConnection::close(pa_stream* stream) {
  // Makes a second close, or one after a loop that was never created, do nothing.
  if (!loop) return;
  {
    Locked lock(loop);
    if (stream) {
      pa_stream_set_read_callback(stream, nullptr, nullptr);
      pa_stream_set_write_callback(stream, nullptr, nullptr);
      pa_stream_set_underflow_callback(stream, nullptr, nullptr);
      pa_stream_set_started_callback(stream, nullptr, nullptr);
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
    }
    if (context) {
      pa_context_set_state_callback(context, nullptr, nullptr);
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
  }
  // Must run unlocked: stopping joins the loop's thread, which needs the lock to finish.
  pa_threaded_mainloop_stop(loop);
  pa_threaded_mainloop_free(loop);
  loop = nullptr;
  context = nullptr;
}

std::chrono::steady_clock::time_point steady_time_of(const timeval& wall) {
  constexpr auto kTogether = std::chrono::milliseconds(1);
  std::chrono::steady_clock::time_point at;
  for (int tries = 0; tries < 8; ++tries) {
    const auto before = std::chrono::steady_clock::now();
    const auto age = std::chrono::microseconds(pa_timeval_age(&wall));
    const auto after = std::chrono::steady_clock::now();
    // An age of 5 ms read at steady time 100 ms gives 95 ms. The gap between the two steady
    // readings bounds the error, so a gap of 1 ms or more is retried, up to eight readings; the
    // last one stands.
    at = after - age;
    if (after - before < kTogether) break;
  }
  return at;
}

}  // namespace vl_platform::audio::detail
