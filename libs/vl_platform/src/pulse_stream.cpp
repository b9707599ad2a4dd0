/*
 * Turns PulseAudio codes into errors and picks stream buffer sizes.
 */
#include "pulse_stream.h"

#include <pulse/error.h>

namespace vl_platform::audio::detail {

AudioError pulse_error(int code) { return {ErrorKind::BackendSpecific, pa_strerror(code)}; }

std::size_t pulse_buffer_frames(const StreamConfig& config) {
  // Zero means unset; the division rounds down, so 11025 Hz gives 110 frames.
  return config.buffer_frames ? config.buffer_frames : config.sample_rate / 100;
}

}  // namespace vl_platform::audio::detail
