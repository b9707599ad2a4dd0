#include "pulse_record_stream.h"

#include <algorithm>
#include <utility>

#include "pulse_async.h"
#include "pulse_stream.h"

namespace vl_platform::audio::detail {
namespace {

// The stream's own timing, refreshed by the server, extrapolated between updates; a latency as
// short as the fragments asked for (an idle sink otherwise renders its monitor far ahead).
constexpr auto kRecordFlags =
    pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);

// Fragments come every few milliseconds; a reader that took none for this long was held up, and
// the server may have dropped what it could not hold.
constexpr auto kStalledReader = std::chrono::milliseconds(200);
// The server's timing places a fragment within some ten milliseconds; a fragment after a stall
// placed later than this past where the count puts it came after samples the server dropped.
constexpr auto kLossBeyondJitter = std::chrono::milliseconds(30);

// An update whose answer waited for a reader held up (an automatic one too) is no timing to
// stamp by: its server time and its indexes no longer go together, and fragments stamped from
// it came seconds early.
bool late_reply(const pa_timing_info* timing) {
  return timing && std::chrono::microseconds(timing->transport_usec) > kStalledReader;
}

}  // namespace

PulseRecordStream::PulseRecordStream(const StreamConfig& config, DataCallback data, ErrorCallback error)
    : rate_(config.sample_rate), channels_(config.channels), data_(std::move(data)), error_(std::move(error)) {}

vl::Result<std::unique_ptr<PulseRecordStream>, AudioError> PulseRecordStream::open(const std::string& source,
                                                                                   const StreamConfig& config,
                                                                                   std::size_t frames,
                                                                                   DataCallback data,
                                                                                   ErrorCallback error) {
  std::unique_ptr<PulseRecordStream> s(new PulseRecordStream(config, std::move(data), std::move(error)));
  if (auto ok = s->connect(source, frames); !ok) return vl::Err(ok.error());
  return s;
}

vl::Result<void, AudioError> PulseRecordStream::connect(const std::string& source, std::size_t frames) {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate_, static_cast<std::uint8_t>(channels_)};
  if (!pa_sample_spec_valid(&spec)) return vl::Err(AudioError{ErrorKind::ConfigNotSupported, ""});
  if (auto ok = pulse_.open(
          kReaderThreadName, [](pa_context*, void* self) { static_cast<PulseRecordStream*>(self)->on_state(); }, this);
      !ok)
    return ok;
  Locked lock(pulse_.loop);
  stream_ = pa_stream_new(pulse_.context, "recording", &spec, nullptr);
  if (!stream_) return vl::Err(context_error(pulse_.context));
  pa_stream_set_state_callback(
      stream_, [](pa_stream*, void* self) { static_cast<PulseRecordStream*>(self)->on_state(); }, this);
  pa_stream_set_read_callback(
      stream_, [](pa_stream*, std::size_t, void* self) { static_cast<PulseRecordStream*>(self)->on_readable(); }, this);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(frames * channels_ * sizeof(float));
  if (pa_stream_connect_record(stream_, source.c_str(), &attr, kRecordFlags) < 0) return vl::Err(context_error(pulse_.context));
  return pulse_.wait_ready(stream_);
}

PulseRecordStream::~PulseRecordStream() {
  if (!pulse_.loop) return;
  {
    Locked lock(pulse_.loop);
    failed_ = true;  // an end of ours is no error
  }
  pulse_.close(stream_);
}

vl::Result<void, AudioError> PulseRecordStream::play() {
  Locked lock(pulse_.loop);
  pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr);
  if (!op) return vl::Err(context_error(pulse_.context));
  pa_operation_unref(op);
  refresh_timing(Refresh::Start);
  return {};
}

// The timing the server last sent may be from before a change (the stream corked, samples
// dropped while no one read): fragments wait in the stream until a fresh one comes. A server
// whose queue for the stream filled up while no one read it keeps the oldest samples and drops
// the newest, and its timing counts the stream as if nothing was lost: what it had queued up to
// the update (its write index then) follows on from what was read before, and the timing places
// what comes after, marked as coming after a loss. (A loss inside a long stall is so put where
// the reads catch up.) A reader held up again before it caught up keeps that first index: had a
// later update moved it on, all the reader took through a long starvation would follow on from
// before it, and what the server kept from late in it would be placed by every loss too early.
//
// A full queue's write index stands still while the capture goes on: an update taken after a
// stall may count the newest samples it kept as captured at the update, when those captured
// since were dropped. Once the reads are past its write index, a fresh update (the queue has
// room again) places what follows, marked as coming after a loss where it is later than the
// count.
void PulseRecordStream::refresh_timing(Refresh why) {
  timing_fresh_ = false;
  refresh_after_stall_ = why == Refresh::AfterStall;
  pa_operation* op = pa_stream_update_timing_info(
      stream_,
      [](pa_stream*, int, void* self) {
        auto* me = static_cast<PulseRecordStream*>(self);
        const pa_timing_info* timing = pa_stream_get_timing_info(me->stream_);
        if (late_reply(timing)) {  // taken while the reader was held up: asked again
          me->refresh_timing(me->refresh_after_stall_ ? Refresh::AfterStall : Refresh::Retime);
          return;
        }
        me->timing_fresh_ = true;
        if (me->refresh_after_stall_ && me->next_captured_ && timing && !timing->write_index_corrupt) {
          // What the server had queued before this update follows on from what was read before.
          if (!me->read_on_until_) me->read_on_until_ = timing->write_index;
          me->retime_from_ = timing->write_index;
        }
        me->last_read_ = std::chrono::steady_clock::now();
        me->on_readable();
      },
      this);
  if (op) pa_operation_unref(op);
  else timing_fresh_ = true;
}

// Wakes the opening thread, and tells a stream or connection that failed once it runs.
void PulseRecordStream::on_state() {
  pa_threaded_mainloop_signal(pulse_.loop, 0);
  const bool context_bad = pulse_.context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(pulse_.context));
  const bool stream_bad = stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
  if ((context_bad || stream_bad) && !failed_ && stream_ && pa_stream_get_state(stream_) != PA_STREAM_UNCONNECTED) {
    failed_ = true;
    error_(context_error(pulse_.context));
  }
}

std::chrono::steady_clock::duration PulseRecordStream::frames_duration(std::size_t frames) const {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::nanoseconds(std::int64_t(frames) * 1'000'000'000 / std::int64_t(rate_)));
}

void PulseRecordStream::on_readable() {
  const std::size_t frame_bytes = std::size_t(channels_) * sizeof(float);
  const auto arrived = std::chrono::steady_clock::now();
  if (timing_fresh_ && last_read_ && arrived - *last_read_ > kStalledReader) refresh_timing(Refresh::AfterStall);
  if (!timing_fresh_) return;
  last_read_ = arrived;
  while (pa_stream_readable_size(stream_) > 0) {
    const void* bytes = nullptr;
    std::size_t length = 0;
    if (pa_stream_peek(stream_, &bytes, &length) < 0) {
      if (!failed_) error_(context_error(pulse_.context));
      failed_ = true;
      return;
    }
    if (length == 0) return;
    const auto now = std::chrono::steady_clock::now();
    // The read index is this fragment's start: the latency is how long ago its first frame was
    // captured, and for a monitor it is negative (not played yet).
    pa_usec_t latency = 0;
    int negative = 0;
    std::chrono::steady_clock::time_point first;
    // Stamped from the last timing update as it was (the server's interpolation holds its time
    // from running back, which keeps a stale early guess for as long as it was wrong).
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    bool caught_up = false;
    if (read_on_until_ && timing && !timing->read_index_corrupt && timing->read_index >= *read_on_until_) {
      read_on_until_.reset();
      caught_up = true;
    }
    if (!read_on_until_ && retime_from_ && timing && !timing->read_index_corrupt &&
        timing->read_index >= *retime_from_) {
      retime_from_.reset();
      retimed_ = true;
      refresh_timing(Refresh::Retime);  // its answer reads on
      return;
    }
    caught_up = caught_up || std::exchange(retimed_, false);
    if (!read_on_until_ && late_reply(timing)) {
      refresh_timing(Refresh::AfterStall);  // its answer reads on
      return;
    }
    if (read_on_until_ && next_captured_) {
      first = *next_captured_;
    } else if (timing && pa_stream_get_latency(stream_, &latency, &negative) == 0) {
      const auto by = std::chrono::microseconds(latency);
      const auto at = steady_time_of(timing->timestamp);
      // The latency counts the update's trip to us as if the write index were that much older,
      // but the update's timestamp is the server's own time of that index: the trip is taken
      // back out. (An update that waited on a starved reader would put every fragment until the
      // next one early by as long as it waited.)
      const auto trip = std::chrono::microseconds(timing->transport_usec);
      first = (negative ? at + by : at - by) + trip;
      // Past what followed on, the server's timing tells whether it dropped samples meanwhile:
      // then they were captured later than the count says, by more than the stamps' jitter.
      if (caught_up && next_captured_ && first - *next_captured_ > kLossBeyondJitter) after_loss_ = true;
    } else {
      first = next_captured_.value_or(now - frames_duration(length / frame_bytes));
    }
    const std::size_t frames = length / frame_bytes;
    if (bytes) {
      deliver(static_cast<const float*>(bytes), frames * channels_, first, now);
    } else {
      if (silence_.size() < frames * channels_) silence_.resize(frames * channels_, 0.0f);
      after_loss_ = true;  // a hole the server left: its silence goes where it was lost
      deliver(silence_.data(), frames * channels_, first, now);
    }
    pa_stream_drop(stream_);
  }
}

void PulseRecordStream::deliver(const float* samples, std::size_t count,
                                std::chrono::steady_clock::time_point first_captured,
                                std::chrono::steady_clock::time_point now) {
  const std::size_t frames = count / std::max<std::size_t>(channels_, 1);
  if (frames == 0) return;
  next_captured_ = first_captured + frames_duration(frames);
  CallbackInfo info{now, first_captured + frames_duration(frames)};
  info.after_loss = std::exchange(after_loss_, false);
  data_(InputBuffer{SampleFormat::F32, samples, count}, info);
}

}  // namespace vl_platform::audio::detail
