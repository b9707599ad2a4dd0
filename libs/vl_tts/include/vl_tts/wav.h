#pragma once
// Takes on disk: 16-bit PCM mono WAV, a 44-byte header and the samples. Speech comes at
// 24,000 Hz; a microphone take keeps its device's own rate.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts {

// The most samples whose size still fits the header's 32-bit RIFF size (data size + 36).
inline constexpr std::uint64_t kMaxWavSamples = (0xFFFF'FFFFULL - 36) / 2;

inline constexpr std::uint32_t kSpeechSampleRate = 24000;

// The header of a take of `sample_count` samples; longer takes than the header can describe
// are refused rather than written with wrapped-around sizes.
vl::Result<std::array<std::uint8_t, 44>, Error> wav_header(std::uint64_t sample_count,
                                                           std::uint32_t sample_rate = kSpeechSampleRate);

// The whole file in memory. Each sample is clipped to [-1, 1], scaled by 32767 and truncated
// toward zero; NaN is written as 0.
vl::Result<std::vector<std::uint8_t>, Error> wav_bytes(std::span<const float> samples, std::uint32_t sample_rate);

// Creates or replaces the file in one write of wav_bytes().
vl::Result<void, Error> write_wav(std::span<const float> samples, const std::filesystem::path& path,
                                  std::uint32_t sample_rate = kSpeechSampleRate);

}  // namespace vl_tts
