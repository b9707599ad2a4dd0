#pragma once
// A stopped microphone capture turned into a take file in the package's "voiceovers" folder:
// mono 16-bit PCM at the microphone's own rate, named after the local time of the stop.

#include "app/editor/panels/mic_capture.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "vl_core/result.h"

namespace vorelle::panels {

inline constexpr double kShortestTakeMs = 300;
inline constexpr std::uint32_t kSilentBelowWindows = 4;
inline constexpr std::uint32_t kDistortedFromClips = 16;

struct FinishedTake {
  std::string file_name;
  double duration_ms = 0;
  bool silent = false;
  bool distorted = false;
};
struct TooShort {};
using TakeOutcome = std::variant<TooShort, FinishedTake>;

// The status of a kept take from `label`: a silent take, a distorted one, else "Added voice-over".
std::string take_status(const FinishedTake& take, const std::string& label);

// "voiceover-%Y%m%d-%H%M%S-%3f.wav" of the local time `at`.
std::string take_file_name(std::chrono::system_clock::time_point at);

// Writes the take of `captured` into `folder` (made with its parents when missing), unless it
// lasts under 300 ms; the error is the system's text or "could not write " + the path.
vl::Result<TakeOutcome, std::string> finish_captured(CapturedTake captured, const std::filesystem::path& folder,
                                                     std::chrono::system_clock::time_point now);

vl::Result<void, std::string> write_take_wav(const std::filesystem::path& path, std::uint32_t sample_rate,
                                             std::span<const float> samples);

}  // namespace vorelle::panels
