#pragma once
// A media file's whole audio track as interleaved 32-bit float samples, decoded by ffmpeg at
// the rate and channel count the caller asks for, optionally through a filter chain.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/media_error.h"

namespace vl_media::audio {

struct AudioBuffer {
  std::shared_ptr<const std::vector<float>> samples;  // interleaved: L, R, L, R, ...
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;

  std::size_t frame_count() const { return samples && channels ? samples->size() / channels : 0; }
};

// ffmpeg's arguments after the common ones.
std::vector<std::string> decode_arguments(const std::filesystem::path& path, std::uint32_t sample_rate,
                                          std::uint16_t channels, std::optional<std::string_view> filter);

// Little-endian 32-bit floats, four bytes at a time; a trailing part of a sample is dropped.
std::vector<float> samples_from_bytes(std::string_view bytes);

// Blocks until ffmpeg has decoded the whole file. Nothing is probed: the buffer carries the
// requested rate and channels. A plain PCM WAV file already at that rate and channel count,
// read without a filter, is read directly instead: the same samples, without starting ffmpeg.
[[nodiscard]] vl::Result<AudioBuffer, MediaError> read_audio(const std::filesystem::path& path,
                                                             std::uint32_t sample_rate, std::uint16_t channels,
                                                             std::optional<std::string_view> filter);

}  // namespace vl_media::audio
