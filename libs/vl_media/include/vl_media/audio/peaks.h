#pragma once
// A waveform summary: the largest sample magnitude in each of N equal buckets of time.

#include <cstddef>
#include <vector>

#include "vl_media/audio/read_audio.h"

namespace vl_media::audio {

// Exactly `buckets` values in time order. Bucket i covers frames floor(i*S)..floor((i+1)*S)
// with S = frames / buckets (at least 1), so with more buckets than frames each frame has its
// own bucket and the rest are 0. The value is the largest |sample| of any channel, 0 for an
// empty bucket; NaN never wins. Values are not scaled.
std::vector<float> peaks(const AudioBuffer& buffer, std::size_t buckets);

}  // namespace vl_media::audio
