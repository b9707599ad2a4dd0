#pragma once
// What the transcription job transcribes in a package: each microphone session's recording
// and each recorded (not narrated) voice-over file.

#include "vl_core/result.h"
#include "vl_transcribe/error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vl_transcribe {

struct MicrophoneSource {
  std::uint32_t session_index = 0;  // counted over all sessions, found or not
  std::filesystem::path file;
};
struct VoiceOverSource {
  std::string file_name;  // as the voice-over names it
  std::filesystem::path file;
};
using TranscriptionSource = std::variant<MicrophoneSource, VoiceOverSource>;

struct PackageSources {
  std::vector<TranscriptionSource> sources;  // microphone sessions, then voice-overs by name
  bool has_microphone_recorder = false;
  bool has_narration_take = false;
};

// Opens the package with vl_project::open_package; its error is the job's.
vl::Result<PackageSources, Error> package_sources(const std::filesystem::path& package);

}  // namespace vl_transcribe
