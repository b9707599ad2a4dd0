#include "click_target.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>

#include "vl_capture/recorder_thread.h"

namespace vl_capture::testing {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kChunk = kRate / 400;  // 2.5 ms per write
constexpr std::size_t kTimedAfter = 20;         // pieces of a tone's own stream before its timing is asked

// The helper's own reactions (repaint, tone) are not what the tests measure: on a loaded
// machine they run ahead of everything else where the system allows it (as root).
constexpr int kFirst = 10;

void run_first() {
  sched_param p{};
  p.sched_priority = kFirst;
  (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

unsigned long pixel_of(const Colour& c) { return (unsigned long)(c.r) << 16 | (unsigned long)(c.g) << 8 | c.b; }

}  // namespace

void run_first(int pid) {
  sched_param p{};
  p.sched_priority = kFirst;
  (void)sched_setscheduler(pid, SCHED_FIFO, &p);
}

ClickTarget::ClickTarget(const std::string& sink, int width, int height, Tones tones)
    : width_(width), height_(height), tones_(tones), sink_(sink) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  display_ = d;
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = pixel_of(kClickColours[0]);
  window_ = XCreateWindow(d, DefaultRootWindow(d), 0, 0, width_, height_, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XSelectInput(d, window_, ButtonPressMask | ExposureMask);
  XMapRaised(d, window_);
  XSync(d, False);
  tone_thread_ = std::thread([this] { tones_ == Tones::OneStream ? run_tone() : run_tone_streams(); });
  window_thread_ = std::thread([this] { run_window(); });
  for (int i = 0; i < 500 && !tone_ready_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ok_ = tone_ready_;
}

ClickTarget::~ClickTarget() {
  stop_ = true;
  if (window_thread_.joinable()) window_thread_.join();
  if (tone_thread_.joinable()) tone_thread_.join();
  if (display_) {
    auto* d = static_cast<Display*>(display_);
    XDestroyWindow(d, window_);
    XCloseDisplay(d);
  }
}

std::vector<ClickTarget::Click> ClickTarget::clicks() const {
  std::lock_guard lock(mutex_);
  return clicks_;
}

// Repaints at each press; the tone thread is told at the same moment.
void ClickTarget::run_window() {
  run_first();
  auto* d = static_cast<Display*>(display_);
  const int fd = ConnectionNumber(d);
  std::size_t colour = 0;
  while (!stop_) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != ButtonPress) continue;
      colour = (colour + 1) % kClickColours.size();
      XSetWindowBackground(d, window_, pixel_of(kClickColours[colour]));
      XClearWindow(d, window_);
      XFlush(d);
      {
        std::lock_guard lock(mutex_);
        clicks_.push_back({process_time_ms(), 0});
      }
      ++tones_due_;
    }
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 5);
  }
}

// A playback stream that writes 2.5 ms pieces of silence, and the tone as soon as a click asks.
// Its buffer is short (10 ms), so that the tone leaves close to the click; the time a piece
// leaves the sink is its write time plus the stream's latency at that moment.
void ClickTarget::run_tone() {
  run_first();
  pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = std::uint32_t(-1);
  attr.tlength = kChunk * 4 * sizeof(float);
  // No prebuffering: after a stall of this thread the stream plays on, on its own clock, and
  // drops what came too late, so the latency it reports stays the time to the sink. (Refilled
  // before it restarted, it would play everything later than it said.)
  attr.prebuf = 0;
  attr.minreq = kChunk * sizeof(float);
  int err = 0;
  pa_simple* s = pa_simple_new(nullptr, "vl-sync-test", PA_STREAM_PLAYBACK, sink_.c_str(), "clicks", &spec, nullptr,
                               &attr, &err);
  if (!s) return;
  std::vector<float> chunk(kChunk);
  std::size_t tone_left = 0, tone_at = 0;
  const std::size_t tone_samples = std::size_t(kToneMs * kRate / 1000);
  int played = 0;
  for (int i = 0; !stop_; ++i) {
    if (tone_left == 0 && tones_due_ > played) {
      ++played;
      tone_left = tone_samples;
      tone_at = 0;
      int e = 0;
      const pa_usec_t latency = pa_simple_get_latency(s, &e);
      note_tone_due(played, process_time_ms() + (latency == pa_usec_t(-1) ? 0 : double(latency) / 1000.0));
    }
    for (std::size_t k = 0; k < kChunk; ++k) {
      if (tone_left > 0) {
        chunk[k] = 0.6f * float(std::sin(2 * M_PI * kToneHz * double(tone_at++) / kRate));
        --tone_left;
      } else {
        chunk[k] = 0;
      }
    }
    if (pa_simple_write(s, chunk.data(), chunk.size() * sizeof(float), &err) < 0) break;
    if (i == 20) tone_ready_ = true;  // the stream runs
  }
  pa_simple_free(s);
}

void ClickTarget::note_tone_due(int played, double due_ms) {
  std::lock_guard lock(mutex_);
  if (played <= int(clicks_.size())) clicks_[std::size_t(played - 1)].tone_ms = due_ms;
}

// Each tone on a stream of its own: it starts playing with its first 2.5 ms piece. Some pieces in,
// once the stream plays and the server has told its timing (the first answer may be from before
// it played), the last piece written leaves the sink the stream's latency later, and the tone's
// first sample as many pieces before.
void ClickTarget::run_tone_streams() {
  run_first();
  tone_ready_ = true;
  pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = std::uint32_t(-1);
  attr.tlength = kRate / 200 * sizeof(float);  // 5 ms
  attr.prebuf = kChunk * sizeof(float);
  attr.minreq = kChunk * sizeof(float);
  const std::size_t tone_samples = std::size_t(kToneMs * kRate / 1000);
  std::vector<float> chunk(kChunk);
  for (int played = 0; !stop_;) {
    if (tones_due_ <= played) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    ++played;
    int err = 0;
    pa_simple* s = pa_simple_new(nullptr, "vl-sync-test", PA_STREAM_PLAYBACK, sink_.c_str(), "tone", &spec, nullptr,
                                 &attr, &err);
    if (!s) continue;
    for (std::size_t at = 0; at < tone_samples; at += kChunk) {
      for (std::size_t k = 0; k < kChunk; ++k)
        chunk[k] = 0.6f * float(std::sin(2 * M_PI * kToneHz * double(at + k) / kRate));
      if (pa_simple_write(s, chunk.data(), chunk.size() * sizeof(float), &err) < 0) break;
      if (at == kTimedAfter * kChunk) {
        const pa_usec_t latency = pa_simple_get_latency(s, &err);
        const double queued = latency == pa_usec_t(-1) ? 0 : double(latency) / 1000.0;
        note_tone_due(played, process_time_ms() + queued - 1000.0 * double(at + kChunk) / kRate);
      }
    }
    (void)pa_simple_drain(s, &err);
    pa_simple_free(s);
  }
}

}  // namespace vl_capture::testing
