// The synthetic sink on a stepped clock: no thread of its own; the stepping thread runs the
// stream's callback, so a test reads exactly what was played at exactly the time it says.

#include <algorithm>
#include <mutex>
#include <optional>

#include "vl_platform/audio.h"

namespace vl_platform::audio {

// Shared by the ManualOutput, its stream and the clocks it hands out, so each keeps it alive after
// the others are gone.
struct ManualOutput::Shared {
  std::uint32_t default_frames = 480;
  bool keep = true;
  TimePoint origin = TimePoint{} + std::chrono::hours(1);
  std::atomic<std::int64_t> elapsed_ns{0};  // read by the callback's side without the lock

  std::mutex mutex;  // the stream and the kept samples; held while the callback runs
  OutputCallback callback;
  StreamConfig config;
  bool built = false, playing = false;
  std::optional<std::chrono::nanoseconds> queued;  // what an output holds before each buffer
  std::vector<float> played;
  std::vector<float> buffer;

  TimePoint now() const { return origin + std::chrono::nanoseconds(elapsed_ns.load()); }
  void advance_frames(std::size_t frames, std::uint32_t rate) {
    // Rounds to the nearest nanosecond: 480 frames at 48000 Hz add 10,000,000 ns, and 512 at 44100
    // Hz add 11,609,977.
    elapsed_ns += static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / rate + 0.5);
  }
};

namespace {

class ManualStream : public Stream {
 public:
  explicit ManualStream(std::shared_ptr<ManualOutput::Shared> shared) : shared_(std::move(shared)) {}
  ~ManualStream() override {
    // Waits for a running step() to finish, so the callback is not called after this. The callback
    // must not destroy its own stream: step() already holds this mutex.
    std::lock_guard lock(shared_->mutex);
    shared_->built = shared_->playing = false;
    shared_->callback = nullptr;
  }
  vl::Result<void, AudioError> play() override {
    std::lock_guard lock(shared_->mutex);
    shared_->playing = true;
    return {};
  }

 private:
  std::shared_ptr<ManualOutput::Shared> shared_;
};

}  // namespace

ManualOutput::ManualOutput(std::uint32_t buffer_frames, bool keep) : shared_(std::make_shared<Shared>()) {
  shared_->default_frames = std::max<std::uint32_t>(buffer_frames, 1);
  shared_->keep = keep;
}

ManualOutput::TimePoint ManualOutput::now() const { return shared_->now(); }

// The function shares the state, so it stays valid after the ManualOutput is destroyed.
std::function<ManualOutput::TimePoint()> ManualOutput::clock() const {
  return [shared = shared_] { return shared->now(); };
}

// Moves time without playing anything. It takes no lock, so the callback may call it.
void ManualOutput::advance(std::chrono::nanoseconds by) { shared_->elapsed_ns += by.count(); }

void ManualOutput::hold_queued(std::chrono::nanoseconds before_each_buffer) {
  std::lock_guard lock(shared_->mutex);
  shared_->queued = before_each_buffer;
}

// Holds the lock throughout, so the callback must not call the methods that lock, such as
// played(). Returns just the frames the callback was asked to fill.
std::size_t ManualOutput::step(std::size_t buffers) {
  Shared& s = *shared_;
  std::lock_guard lock(s.mutex);
  std::size_t frames_played = 0;
  for (std::size_t n = 0; n < buffers; ++n) {
    if (!s.playing || !s.callback) {
      // Time passes even with nothing playing: without a stream, 480 default frames count at 48000
      // Hz, so each buffer takes 10 ms.
      s.advance_frames(s.default_frames, s.built ? s.config.sample_rate : 48000);
      continue;
    }
    const std::size_t frames = s.config.buffer_frames ? s.config.buffer_frames : s.default_frames;
    // Starts as silence, so samples the callback leaves alone play as zeros.
    s.buffer.assign(frames * s.config.channels, 0.0f);
    const TimePoint at = s.now();
    CallbackInfo info{at, at};
    // With 20 ms queued, a buffer requested at time t is heard at t + 20 ms; otherwise both times
    // are equal.
    if (s.queued) info.heard = at + *s.queued;
    s.callback(s.buffer, info);
    if (s.keep) s.played.insert(s.played.end(), s.buffer.begin(), s.buffer.end());
    // Advancing after the callback lets it see the time at which its buffer begins.
    s.advance_frames(frames, s.config.sample_rate);
    frames_played += frames;
  }
  return frames_played;
}

std::vector<float> ManualOutput::played() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->played;
}

// Keeps the last stream's value after that stream is gone.
std::uint16_t ManualOutput::channels() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->config.channels;
}

void ManualOutput::clear_played() {
  std::lock_guard lock(shared_->mutex);
  shared_->played.clear();
}

bool ManualOutput::has_stream() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->built;
}

namespace detail {

vl::Result<std::unique_ptr<Stream>, AudioError> build_manual_output(const std::shared_ptr<ManualOutput::Shared>& shared,
                                                                    const StreamConfig& config, OutputCallback data) {
  std::lock_guard lock(shared->mutex);
  // One stream at a time: the slot is freed when the ManualStream is destroyed. A new one stays
  // paused until play().
  if (shared->built) return vl::Err(AudioError{ErrorKind::DeviceBusy, ""});
  shared->built = true;
  shared->playing = false;
  shared->config = config;
  shared->callback = std::move(data);
  std::unique_ptr<Stream> s = std::make_unique<ManualStream>(shared);
  return s;
}

}  // namespace detail
}  // namespace vl_platform::audio
