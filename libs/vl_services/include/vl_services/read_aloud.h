#pragma once
// One script read aloud with one voice into a voice-over take of a package: the WAV file in
// "voiceovers" and its word-timed transcript in "transcripts". The voice id chooses the engine:
// a backend voice ("elevenlabs"), the user's recorded voice ("chatterbox") or a stock voice
// ("kokoro", whose model set is fetched first when incomplete).

#include "vl_core/result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::narration {

struct ReadTake {
  std::string file_name;  // in the package's "voiceovers"
  double duration_ms = 0;
};

// Blocks the calling worker thread; cannot be cancelled.
vl::Result<ReadTake, std::string> read_aloud(const std::filesystem::path& package, std::string_view text,
                                             std::string_view voice, double speed,
                                             const std::optional<std::string>& language);

// "narration-YYYYmmdd-HHMMSS-mmm.wav" of the local time `at`.
std::string take_file_name(std::chrono::system_clock::time_point at);
// `name` when no file of that name is in `folder`, else the first free "<stem>-2<ext>",
// "<stem>-3<ext>", ...: a take never replaces another.
std::string free_file_name(const std::filesystem::path& folder, const std::string& name);

}  // namespace vl_services::narration
