#pragma once
// What every PulseAudio stream of ours shares: the layer's error for a server's code, and the
// frames of one read or write.

#include <cstddef>

#include "vl_platform/audio.h"

namespace vl_platform::audio::detail {

AudioError pulse_error(int code);

// Frames per read or write: the configured buffer, else 10 ms.
std::size_t pulse_buffer_frames(const StreamConfig& config);

}  // namespace vl_platform::audio::detail
