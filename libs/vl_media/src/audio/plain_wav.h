#pragma once
// Plain PCM WAV files read without ffmpeg: the transcription and voice jobs mostly read WAV
// takes already at the rate and channel count they ask for, and starting ffmpeg costs far more
// than reading the samples.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vl_media::audio {

// The samples of a WAV file holding 16-bit integer or 32-bit float PCM at exactly
// `sample_rate` and `channels`, as ffmpeg would decode them to 32-bit float (an integer sample
// s becomes s / 32768). None for any other file, or a file that cannot be read or whose chunks
// do not add up: ffmpeg decodes those, and reports their errors.
std::optional<std::vector<float>> read_plain_wav(const std::filesystem::path& path, std::uint32_t sample_rate,
                                                 std::uint16_t channels);

}  // namespace vl_media::audio
