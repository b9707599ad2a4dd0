#pragma once
// Speech takes on disk: 16-bit PCM mono WAV at 24,000 Hz, a 44-byte header and the samples.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts {

// The most samples whose size still fits the header's 32-bit RIFF size (data size + 36).
inline constexpr std::uint64_t kMaxWavSamples = (0xFFFF'FFFFULL - 36) / 2;

// The header of a take of `sample_count` samples; longer takes than the header can describe
// are refused rather than written with wrapped-around sizes.
vl::Result<std::array<std::uint8_t, 44>, Error> wav_header(std::uint64_t sample_count);

// Creates or replaces the file. Each sample is clipped to [-1, 1], scaled by 32767 and
// truncated toward zero; NaN is written as 0.
vl::Result<void, Error> write_wav(std::span<const float> samples, const std::filesystem::path& path);

}  // namespace vl_tts
