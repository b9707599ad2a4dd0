#pragma once
// One running microphone capture: the stream of the audio device layer, and what its callback
// shares with the interface (the samples of the first channel, a live level, the count of
// loud-enough 50 ms windows and of clipped samples). Stopping closes the stream first, so the
// samples are taken out after the last callback.

#include "app/editor/panels/device_stream.h"
#include "vl_capture/sources.h"
#include "vl_platform/audio.h"
#include "vl_tts/wav.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vl_core/result.h"

namespace vorelle::panels {

using Instant = std::chrono::steady_clock::time_point;
using Clock = std::function<Instant()>;

inline constexpr float kVoicedRms = 0.00562f;  // about -45 dBFS
inline constexpr float kClipLevel = 0.999f;
inline constexpr std::uint32_t kClipsBeforeWarning = 15;

struct CaptureBuffer {
  std::vector<float> captured_samples;
  std::optional<Instant> last_clip_at;  // set only once more than 15 samples clipped
  std::uint64_t window_len = 1;         // samples per 50 ms window
  double window_sum_sq = 0;
  std::uint64_t window_count = 0;
  std::uint32_t voiced_windows = 0;
  std::uint32_t clipped_samples = 0;
  // The longest take a WAV header can describe; samples beyond it are dropped and `full` set,
  // so the take is stopped and kept rather than written with a wrapped-around size.
  std::uint64_t max_samples = vl_tts::kMaxWavSamples;
  bool full = false;
  // The take runs from this instant on the device layer's clock: the first samples that reach it
  // are placed by their capture stamp (silence before them, none of what came earlier).
  std::optional<Instant> take_from;
  std::uint32_t sample_rate = 0;
  bool placed = false;
};

// A buffer for `sample_rate`: one minute of room, 50 ms windows (at least one sample).
CaptureBuffer capture_buffer(std::uint32_t sample_rate);

// One block of the data callback: every frame's first channel into the buffer and its
// counters, then the level from the block's peak.
void capture_frame(CaptureBuffer& buffer, float x, const Clock& clock);
// `first_frame_at` is when the block's first frame was captured, on the take's clock.
void capture_block(CaptureBuffer& buffer, std::atomic<float>& level, const vl_platform::audio::InputBuffer& block,
                   std::uint16_t channels, const Clock& clock, std::optional<Instant> first_frame_at = std::nullopt);

struct CaptureState {
  std::mutex mutex;
  CaptureBuffer buffer;
};

struct MicCapture {
  DeviceStream stream;  // dropped without stop_capture(), it is closed aside
  std::string device_label;
  Instant started_at;
  std::shared_ptr<CaptureState> capture_state;
  std::shared_ptr<std::atomic<float>> input_level;
  double start_source_ms = 0;
  std::uint32_t sample_rate = 0;

  // The warnings' inputs, read under the capture lock.
  std::uint32_t voiced_windows() const;
  std::optional<Instant> last_clip_at() const;
  bool full() const;
};

// What a stopped capture hands over.
struct CapturedTake {
  std::vector<float> samples;
  std::uint32_t voiced_windows = 0;
  std::uint32_t clipped_samples = 0;
  std::uint32_t sample_rate = 0;
};

// Opens the chosen device (matched by identifier, then name, in the layer's order), else the
// default input, and starts capturing. `clock` stamps the start and the clips.
vl::Result<MicCapture, std::string> start_capture(double start_source_ms,
                                                  const std::optional<vl_capture::AudioDevice>& device,
                                                  std::string device_label, vl_platform::audio::Host& host,
                                                  Clock clock);
vl::Result<MicCapture, std::string> start_capture(double start_source_ms,
                                                  const std::optional<vl_capture::AudioDevice>& device,
                                                  std::string device_label);

// Waits (a little over the longest block a device delivers in) for the samples up to `stop`,
// closes the stream, then takes the samples from the start to `stop` and the counters out,
// leaving the buffer empty. A device that fell behind leaves silence at the end: the take lasts
// as long as it was recorded. It may wait seconds: the interface thread leaves it to a worker.
CapturedTake stop_capture(MicCapture capture, Instant stop = std::chrono::steady_clock::now());

// How long the take of `capture` stopped at `stop` lasts, in ms: the samples stop_capture keeps,
// unless the buffer filled up first.
double take_length_ms(const MicCapture& capture, Instant stop);

}  // namespace vorelle::panels
