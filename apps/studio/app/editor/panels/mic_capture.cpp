/*
 * Records the first channel of an input device into a shared buffer and turns it into a take of
 * exact length. start_capture opens the device and hands its callback the shared state; each block
 * passes through capture_block, which lines it up with the take's start, and then sample by sample
 * through capture_frame, which keeps the counters. stop_capture waits for late samples, closes the
 * stream and only then empties the buffer. The audio callback and the other threads meet at the
 * mutex in CaptureState, while the level is a separate atomic.
 */
#include "app/editor/panels/mic_capture.h"

#include "app/editor/panels/mic_meter.h"
#include "vl_core/log.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace vorelle::panels {
namespace layer = vl_platform::audio;

namespace {

// Each device is tested by identifier and then by name before the next one is looked at. A chosen
// device that is not found, or a failed listing, falls back to the default input, so the take may
// come from another microphone than the one chosen.
std::shared_ptr<layer::Device> find_device(const std::optional<vl_capture::AudioDevice>& chosen, layer::Host& host) {
  if (chosen) {
    if (auto devices = host.devices()) {
      for (const auto& d : *devices) {
        if (d->flow() != layer::DataFlow::Capture) continue;
        if (auto id = d->endpoint_id(); id && *id == chosen->id) return d;
        if (auto name = d->name(); name && *name == chosen->name) return d;
      }
    }
  }
  return host.default_input();
}

// An idle PulseAudio sink or virtual source renders in blocks of up to 2 s.
constexpr auto kLastBlockWait = std::chrono::milliseconds(2500);

// Signed: negative when `to` lies before `from`. Half a second at 48000 Hz gives 24000.
std::int64_t frames_between(Instant from, Instant to, std::uint32_t rate) {
  return std::llround(std::chrono::duration<double>(to - from).count() * rate);
}

}  // namespace

CaptureBuffer capture_buffer(std::uint32_t sample_rate) {
  CaptureBuffer b;
  b.sample_rate = sample_rate;
  b.captured_samples.reserve(std::size_t{sample_rate} * 60);
  // 48000 Hz gives 2400 samples; a rate below 20 would divide to 0 and is raised to 1.
  b.window_len = std::max<std::uint64_t>(sample_rate / 20, 1);
  return b;
}

void capture_frame(CaptureBuffer& b, float x, const Clock& clock) {
  // A sample refused here reaches none of the counters either.
  if (b.captured_samples.size() >= b.max_samples) {
    b.full = true;
    return;
  }
  b.captured_samples.push_back(x);
  if (std::abs(x) >= kClipLevel) {
    ++b.clipped_samples;
    // The first 15 clipped samples set no time; the 16th and each later one do.
    if (b.clipped_samples > kClipsBeforeWarning) b.last_clip_at = clock();
  }
  b.window_sum_sq += double(x) * double(x);
  // Loudness is judged only on complete windows, by their root mean square; samples of an
  // unfinished window at the end of a take count for nothing.
  if (++b.window_count >= b.window_len) {
    if (std::sqrt(b.window_sum_sq / double(b.window_count)) >= kVoicedRms) ++b.voiced_windows;
    b.window_sum_sq = 0;
    b.window_count = 0;
  }
}

void capture_block(CaptureBuffer& b, std::atomic<float>& level, const layer::InputBuffer& block,
                   std::uint16_t channels, const Clock& clock, std::optional<Instant> first_frame_at) {
  // The first block that reaches the take's start places it: frames captured before the start
  // are dropped, and a start before the first frame is filled with silence.
  std::int64_t skip = 0;
  // At 48000 Hz, a first frame 10 ms after the start gives offset 480: 480 zeros are written and
  // `skip` is -480, so no frame is dropped. A first frame 10 ms before the start gives -480: the
  // loop does not run and the block's first 480 frames are skipped.
  if (!b.placed && b.take_from && first_frame_at) {
    const std::int64_t offset = frames_between(*b.take_from, *first_frame_at, b.sample_rate);
    for (std::int64_t i = 0; i < offset; ++i) capture_frame(b, 0.0f, clock);
    skip = -offset;
  }
  float peak = 0;
  panels::for_each_first_sample(block, channels, [&](float x) {
    if (skip > 0) {
      --skip;
      return;
    }
    // Set only by a kept sample: a block that lies wholly before the start leaves it false, and
    // the next block is measured against the start again.
    b.placed = true;
    capture_frame(b, x, clock);
    peak = panels::peak_with(peak, x);
  });
  level.store(panels::next_level(level.load(std::memory_order_relaxed), peak), std::memory_order_relaxed);
}

std::uint32_t MicCapture::voiced_windows() const {
  std::lock_guard lock(capture_state->mutex);
  return capture_state->buffer.voiced_windows;
}

std::optional<Instant> MicCapture::last_clip_at() const {
  std::lock_guard lock(capture_state->mutex);
  return capture_state->buffer.last_clip_at;
}

bool MicCapture::full() const {
  std::lock_guard lock(capture_state->mutex);
  return capture_state->buffer.full;
}

vl::Result<MicCapture, std::string> start_capture(double start_source_ms,
                                                  const std::optional<vl_capture::AudioDevice>& device,
                                                  std::string device_label, layer::Host& host, Clock clock) {
  auto found = find_device(device, host);
  if (!found) return vl::Err(std::string("no microphone found"));
  if (found->flow() != layer::DataFlow::Capture) return vl::Err(std::string("the microphone has no usable format"));
  auto config = found->default_config();
  if (!config) return vl::Err(std::string("the microphone has no usable format"));
  if (config->format != layer::SampleFormat::I16 && config->format != layer::SampleFormat::F32)
    return vl::Err("unsupported microphone sample format " + std::string(layer::format_name(config->format)));

  auto state = std::make_shared<CaptureState>();
  state->buffer = capture_buffer(config->sample_rate);
  auto level = std::make_shared<std::atomic<float>>(0.0f);
  const std::uint16_t channels = config->channels;
  const std::uint32_t rate = config->sample_rate;
  auto stream = found->build_input_stream(
      {config->channels, config->sample_rate, 0}, config->format,
      [state, level, channels, rate, clock](const layer::InputBuffer& block, const layer::CallbackInfo& info) {
        // The stamp is taken as the end of the block, so its length is subtracted to date the
        // first frame. 960 samples in 2 channels are 480 frames, or 10 ms at 48000 Hz. The max
        // calls keep a zero channel count or rate from dividing by zero.
        const auto frames = block.samples / std::max<std::size_t>(channels, 1);
        const auto length = std::chrono::duration_cast<Instant::duration>(
            std::chrono::duration<double>(double(frames) / std::max<std::uint32_t>(rate, 1)));
        std::lock_guard lock(state->mutex);
        capture_block(state->buffer, *level, block, channels, clock, info.capture - length);
      },
      [](const layer::AudioError& e) { vl::log::warn("vorelle::voice_over", "voice-over input error: " + e.text()); });
  if (!stream) return vl::Err(stream.error().text());
  // Set before play(), so that the blocks it starts can be placed; without a start, capture_block
  // keeps every frame as it comes.
  state->buffer.take_from = std::chrono::steady_clock::now();  // the device layer's clock
  if (auto played = (*stream)->play(); !played) return vl::Err(played.error().text());

  MicCapture c;
  c.stream = device_stream(std::move(*stream));
  c.device_label = std::move(device_label);
  c.started_at = clock();
  c.capture_state = std::move(state);
  c.input_level = std::move(level);
  c.start_source_ms = start_source_ms;
  c.sample_rate = config->sample_rate;
  return c;
}

vl::Result<MicCapture, std::string> start_capture(double start_source_ms,
                                                  const std::optional<vl_capture::AudioDevice>& device,
                                                  std::string device_label) {
  return start_capture(start_source_ms, device, std::move(device_label), *layer::default_host(),
                       [] { return std::chrono::steady_clock::now(); });
}

double take_length_ms(const MicCapture& capture, Instant stop) {
  std::lock_guard lock(capture.capture_state->mutex);
  const CaptureBuffer& b = capture.capture_state->buffer;
  if (!b.take_from || b.sample_rate == 0) return 0;
  // A full buffer stopped growing, so its size is the length; otherwise the clock decides, and a
  // `stop` before the start gives 0.
  const std::int64_t frames = b.full ? static_cast<std::int64_t>(b.captured_samples.size())
                                     : std::max<std::int64_t>(frames_between(*b.take_from, stop, b.sample_rate), 0);
  return double(frames) * 1000.0 / double(b.sample_rate);
}

CapturedTake stop_capture(MicCapture capture, Instant stop) {
  std::optional<std::size_t> wanted;
  {
    std::lock_guard lock(capture.capture_state->mutex);
    const CaptureBuffer& b = capture.capture_state->buffer;
    if (b.take_from)
      wanted = static_cast<std::size_t>(std::max<std::int64_t>(frames_between(*b.take_from, stop, b.sample_rate), 0));
  }
  // Takes the lock anew at each call, so the callback can append between two checks.
  const auto has_samples_to_stop = [&] {
    std::lock_guard lock(capture.capture_state->mutex);
    const CaptureBuffer& b = capture.capture_state->buffer;
    return !wanted || b.full || b.captured_samples.size() >= *wanted;
  };
  // The deadline counts from `stop`, not from this call: a call made 1 s after the stop waits at
  // most 1.5 s more.
  for (const auto until = stop + kLastBlockWait; !has_samples_to_stop() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  close_now(capture.stream);  // no callback runs after this
  CapturedTake out;
  out.sample_rate = capture.sample_rate;
  std::lock_guard lock(capture.capture_state->mutex);
  CaptureBuffer& b = capture.capture_state->buffer;
  // Cuts what was captured after the stop, or pads with silence: 48000 wanted and 47000 present
  // adds 1000 zeros. A full buffer keeps its own length, since padding would take it past the
  // limit.
  if (wanted && !b.full) b.captured_samples.resize(*wanted, 0.0f);
  out.samples = std::exchange(b.captured_samples, {});
  out.voiced_windows = b.voiced_windows;
  out.clipped_samples = b.clipped_samples;
  b.last_clip_at.reset();
  b.window_sum_sq = 0;
  b.window_count = 0;
  b.voiced_windows = 0;
  b.clipped_samples = 0;
  return out;
}

}  // namespace vorelle::panels
