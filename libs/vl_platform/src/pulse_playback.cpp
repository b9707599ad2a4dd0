// PulseAudio playback on the asynchronous API: the callback fills a buffer whenever the server
// has room for more, and each buffer is told when it will be heard from the server's own timing.
//
// The simple API's latency is extrapolated by the library, which keeps its clock from ever
// running back: once a busy machine put its guess ahead of the server's playing, every buffer
// after was told it would be heard early, by up to half the queue within two seconds. Here a
// buffer's first frame is placed from the last timing update as the server took it: the server's
// time of it, plus what was queued from its read index up to the buffer, plus the sink's own
// latency then.

#include <algorithm>
#include <optional>
#include <vector>

#include "pulse_async.h"
#include "pulse_stream.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {
namespace {

// The name of the thread that fills the playback (what `ps -L` shows).
constexpr const char* kPlayerThreadName = "vl-pulse-play";

// Started once play() has filled the first buffers; the server's timing refreshed by itself.
constexpr auto kPlaybackFlags =
    pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);

class PulsePlayback final : public Stream {
 public:
  PulsePlayback(const StreamConfig& config, std::size_t frames, OutputCallback data, ErrorCallback error)
      : rate_(config.sample_rate),
        frame_bytes_(std::size_t(config.channels) * sizeof(float)),
        buffer_(frames * config.channels),
        data_(std::move(data)),
        error_(std::move(error)) {}

  ~PulsePlayback() override {
    if (!pulse_.loop) return;
    {
      Locked lock(pulse_.loop);
      failed_ = true;  // an end of ours is no error
    }
    pulse_.close(stream_);
  }
  PulsePlayback(const PulsePlayback&) = delete;
  PulsePlayback& operator=(const PulsePlayback&) = delete;

  vl::Result<void, AudioError> connect(const std::string& sink, std::uint16_t channels) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate_, static_cast<std::uint8_t>(channels)};
    if (!pa_sample_spec_valid(&spec)) return vl::Err(AudioError{ErrorKind::ConfigNotSupported, ""});
    if (auto ok = pulse_.open(
            kPlayerThreadName, [](pa_context*, void* self) { static_cast<PulsePlayback*>(self)->on_state(); }, this);
        !ok)
      return ok;
    Locked lock(pulse_.loop);
    stream_ = pa_stream_new(pulse_.context, "playback", &spec, nullptr);
    if (!stream_) return vl::Err(context_error(pulse_.context));
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { static_cast<PulsePlayback*>(self)->on_state(); }, this);
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, std::size_t, void* self) { static_cast<PulsePlayback*>(self)->on_writable(); }, this);
    // An underrun stops the read index until the queue is full again: the timing taken before
    // it no longer places what follows.
    const auto refresh = [](pa_stream*, void* self) { static_cast<PulsePlayback*>(self)->refresh_timing(); };
    pa_stream_set_underflow_callback(stream_, refresh, this);
    pa_stream_set_started_callback(stream_, refresh, this);
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(4 * buffer_.size() * sizeof(float));  // four buffers queued
    if (pa_stream_connect_playback(stream_, sink.c_str(), &attr, kPlaybackFlags, nullptr, nullptr) < 0)
      return vl::Err(context_error(pulse_.context));
    return pulse_.wait_ready(stream_);
  }

  vl::Result<void, AudioError> play() override {
    Locked lock(pulse_.loop);
    if (playing_) return {};
    playing_ = true;
    on_writable();  // the queue's first buffers, before the stream starts
    pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (!op) return vl::Err(context_error(pulse_.context));
    pa_operation_unref(op);
    refresh_timing();
    return {};
  }

 private:
  // Fills and writes buffers for as long as the server has room; a buffer is written whole,
  // in as many pieces as the room that comes allows.
  void on_writable() {
    if (!playing_ || failed_) return;
    for (;;) {
      const std::size_t room = pa_stream_writable_size(stream_);
      if (room == static_cast<std::size_t>(-1)) return fail();
      if (room == 0) return;
      if (unwritten_ == 0) fill();
      const std::size_t bytes = std::min(room, unwritten_);
      const auto* from = reinterpret_cast<const char*>(buffer_.data()) + (buffer_.size() * sizeof(float) - unwritten_);
      if (pa_stream_write(stream_, from, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return fail();
      unwritten_ -= bytes;
      written_ += std::int64_t(bytes);
    }
  }

  void fill() {
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    const auto now = std::chrono::steady_clock::now();
    CallbackInfo info{now, now};
    info.heard = heard_at(written_, now);
    data_(buffer_, info);
    unwritten_ = buffer_.size() * sizeof(float);
  }

  // When the frame at byte `index` of the stream will be heard. Before the server plays the
  // stream (and again after an underrun, until a fresh update) the queue starts from now.
  // Without the server's timing, none: the buffer is taken as heard when filled.
  std::optional<std::chrono::steady_clock::time_point> heard_at(std::int64_t index,
                                                                std::chrono::steady_clock::time_point now) const {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (!timing || timing->read_index_corrupt) return std::nullopt;
    const std::int64_t queued_frames = std::max<std::int64_t>(index - timing->read_index, 0) / std::int64_t(frame_bytes_);
    const auto ahead = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::nanoseconds(queued_frames * 1'000'000'000 / std::int64_t(rate_)) +
        std::chrono::microseconds(timing->sink_usec));
    if (timing->playing && timing_fresh_) return steady_time_of(timing->timestamp) + ahead;
    return now + ahead;
  }

  void refresh_timing() {
    timing_fresh_ = false;
    pa_operation* op = pa_stream_update_timing_info(
        stream_, [](pa_stream*, int, void* self) { static_cast<PulsePlayback*>(self)->timing_fresh_ = true; }, this);
    if (op) pa_operation_unref(op);
  }

  void fail() {
    if (!failed_) error_(context_error(pulse_.context));
    failed_ = true;
  }

  // Wakes the opening thread, and tells a stream or connection that failed once it runs.
  void on_state() {
    pa_threaded_mainloop_signal(pulse_.loop, 0);
    const bool context_bad = pulse_.context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(pulse_.context));
    const bool stream_bad = stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    if ((context_bad || stream_bad) && stream_ && pa_stream_get_state(stream_) != PA_STREAM_UNCONNECTED) fail();
  }

  std::uint32_t rate_;
  std::size_t frame_bytes_;
  std::vector<float> buffer_;
  OutputCallback data_;
  ErrorCallback error_;
  PulseConnection pulse_;
  pa_stream* stream_ = nullptr;
  bool playing_ = false;
  bool failed_ = false;         // the error was told; the loop's thread tells no more
  bool timing_fresh_ = false;   // an update asked for since the stream started (or ran under) came
  std::size_t unwritten_ = 0;   // bytes of the buffer filled last still to write
  std::int64_t written_ = 0;    // bytes written since the stream began: where the next goes
};

}  // namespace

vl::Result<std::unique_ptr<Stream>, AudioError> build_pulse_output(const std::string& sink, const StreamConfig& config,
                                                                   OutputCallback data, ErrorCallback error) {
  auto out = std::make_unique<PulsePlayback>(config, pulse_buffer_frames(config), std::move(data), std::move(error));
  if (auto ok = out->connect(sink, config.channels); !ok) return vl::Err(ok.error());
  return std::unique_ptr<Stream>(std::move(out));
}

}  // namespace vl_platform::audio::detail
