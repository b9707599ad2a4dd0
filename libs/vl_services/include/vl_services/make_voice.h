#pragma once
// Making a voice of the user's own from recordings, on this computer: the recordings are
// cleaned and joined into one 24 kHz speech track, the voice-clone models fetched, a preview
// line read in the new voice, and the voice stored in a folder of its own. A voice made again
// is built beside its old folder and only then put in its place, so a failure leaves the old
// voice whole.

#include "vl_core/result.h"
#include "vl_transcribe/model_set.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl_services::my_voice {

inline constexpr float kSoundThreshold = 0.01f;
inline constexpr std::size_t kShortestPiece = 24'000;      // 1 s
inline constexpr std::size_t kJoinGap = 7'200;             // 0.3 s between recordings
inline constexpr std::size_t kLeastSpeech = 240'000;       // 10 s
inline constexpr std::size_t kLongestTrack = 2'160'000;    // 90 s
inline constexpr std::size_t kLongestReference = 360'000;  // 15 s
inline constexpr std::string_view kNoiseFilter = "highpass=f=80,afftdn=nr=18:nf=-30:tn=1";

struct MakeVoiceRequest {
  std::vector<std::filesystem::path> recordings;  // in the user's order
  std::string name;
  std::optional<std::string> remake;  // the id of a voice to make again
  bool reduce_noise = false;
};

// What the job tells its listener on the way; every member may be empty.
struct MakeVoiceEvents {
  std::function<void(int)> stage;  // 0: the models are being made ready; 1: the voice is made
  vl_transcribe::SetProgress download;
  std::function<void(float)> reading;
};

// The cleaned track of the recordings (at most 90 s) and the seconds of speech in it.
struct JoinedSpeech {
  std::vector<float> track;
  std::size_t speech_samples = 0;
};
vl::Result<JoinedSpeech, std::string> join_recordings(const std::vector<std::filesystem::path>& recordings,
                                                      bool reduce_noise);

// The id of the voice made.
vl::Result<std::string, std::string> make_voice(const MakeVoiceRequest& request, const MakeVoiceEvents& events = {});

}  // namespace vl_services::my_voice
