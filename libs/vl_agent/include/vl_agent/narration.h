#pragma once
// The voices the narration tools accept, and the voice-over record of a narration take.

#include "vl_json/value.h"
#include "vl_project/scene.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::narration {

// One voice the host lists in its options: its id and its display name.
struct VoiceEntry {
  std::string voice;
  std::string name;
  friend bool operator==(const VoiceEntry&, const VoiceEntry&) = default;
};

// The voices built into the program: those of the on-device speech model, those of the voice
// service, and the user's own voice. Saved voices of the user are "my_voice:" and a number.
inline constexpr std::array<std::string_view, 15> kBuiltInVoices = {
    "af_heart", "af_bella",  "af_nicole", "am_fenrir",  "am_michael", "am_puck",    "el_eric",    "el_brian",
    "el_george", "el_daniel", "el_sarah", "el_matilda", "el_alice",   "el_jessica", "my_voice"};
inline constexpr std::string_view kSavedVoicePrefix = "my_voice:";

// The entries of the array under `key` ("myVoices", "cloudVoices") of the host's options, in
// order: each element that is an object with a text "voice" and a text "name". Empty when the
// options are no object or the key holds no array.
std::vector<VoiceEntry> voice_entries(const vl_json::Value& options, std::string_view key);
// The step of voice_entries: the next element from `at` on that forms an entry (`at` moves
// past it), or none at the end.
std::optional<VoiceEntry> next_voice_entry(const vl_json::Array& items, std::size_t& at);

// A built-in voice, a saved voice of the user, or the voice of one of `listed` (compared byte
// for byte: case counts).
bool is_known_voice(std::span<const VoiceEntry> listed, std::string_view voice);

}  // namespace vl_agent::narration

namespace vl_agent::items {

// The source of a take read by an AI voice: {"type": "kokoro", "text": ..., "voiceId": ...}
// (kokoro for every narration take, whichever voice spoke it).
vl_json::Value narration_source(std::string_view text, std::string_view voice_id);

// The voice-over of a take the host's speech operation wrote to `file_name`: a new id, the
// take's start and length, full volume at normal speed over the recording (not hiding it),
// and its narration_source.
vl_project::VoiceOver narration_voice_over(double start_ms, double duration_ms, std::string file_name,
                                           std::string_view text, std::string_view voice_id);

}  // namespace vl_agent::items
