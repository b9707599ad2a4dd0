#pragma once
// The user's recorded voices: one folder each under the data folder's "my-voice-local", named by
// the id "my_voice:<letters and digits>", holding "reference.wav" (what makes it a voice),
// optionally "recordings.wav", and "voice.json" with its name, length and creation time. Nothing
// is kept in memory: every call reads the folders again. The bare id "my_voice" stands for the
// oldest recorded voice wherever a voice is looked up.

#include "vl_core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services::my_voice {

inline constexpr std::string_view kOldestVoiceId = "my_voice";
inline constexpr std::string_view kDefaultName = "My voice";
inline constexpr std::size_t kMaxNameLength = 40;  // characters, not bytes

struct MyVoice {
  std::string id;          // as the caller named it
  std::string name;        // display name
  std::string created_at;  // RFC 3339, "" when not recorded
  double seconds = 0;      // length of the reference speech

  // None for an id without a folder and for a folder without "reference.wav" as a regular file;
  // a missing or broken "voice.json" only leaves the fields at their defaults.
  static std::optional<MyVoice> load(std::string_view id);
  // Replaces "voice.json"; the folder must exist.
  vl::Result<void, std::string> save() const;
  // The same into a given folder (one being built beside the voice's own).
  vl::Result<void, std::string> save_in(const std::filesystem::path& dir) const;
};

// data folder/"my-voice-local"; none without a data folder.
std::optional<std::filesystem::path> voices_root();
// The folder of "my_voice:<n>" where <n> is one or more ASCII letters or digits; none for any
// other id, the bare "my_voice" included.
std::optional<std::filesystem::path> voice_dir(std::string_view id);

// The first kMaxNameLength characters.
std::string truncate_name(std::string_view name);
// A typed name as stored: trimmed, truncated, kDefaultName when blank.
std::string default_name(std::string_view typed);

// The next entry of a listing of voices_root() that loads as a voice, the listing moved past it;
// entries that cannot be read or do not load are skipped. None when the listing ends.
std::optional<MyVoice> next_voice(std::filesystem::directory_iterator& listing);
// Oldest first by createdAt (byte order; "" first), folder order among equals.
std::vector<MyVoice> list_voices();
std::optional<MyVoice> find(std::string_view id);
// The name of find(id), else kDefaultName.
std::string voice_name(std::string_view id);

// An id without a voice succeeds and changes nothing. A studio voice made from this voice
// takes the new name too.
vl::Result<void, std::string> rename_voice(std::string_view id, std::string_view typed_name);
// Removes the voice's previews and its folder; the studio voice made from it goes in the
// background. An id without a folder succeeds and changes nothing.
vl::Result<void, std::string> delete_voice(std::string_view id);

// "reference.wav" as mono samples at 24,000 Hz.
vl::Result<std::vector<float>, std::string> reference_samples(std::string_view id);

// The studio version of one recorded voice ("my-voice-studio.json").
struct StudioVoice {
  std::string from;  // the recorded voice's own id, never the bare "my_voice"
  std::string name;

  static std::optional<std::filesystem::path> path();
  // None when the file is missing, broken or lacks a string "from".
  static std::optional<StudioVoice> load();
  // Failures are ignored: the studio voice then lives only until the program ends.
  static void save(std::string_view from, std::string_view name);
};

// Whether the file's extension names an audio format the voice maker takes.
bool is_audio_file(const std::filesystem::path& path);

}  // namespace vl_services::my_voice
