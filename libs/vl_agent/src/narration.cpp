/*
 * Reads the voices that a host lists in its options, tells whether a voice id is known, and builds
 * the voice-over takes that hold a narration. The lists gathered by voice_entries are what
 * is_known_voice and the narration tools search. A take carries its text and voice in its source,
 * from which update_narration later reads it again.
 */
#include "vl_agent/narration.h"

#include "vl_project/ids.h"

#include <algorithm>
#include <utility>

namespace vl_agent::narration {

namespace pj = vl_json;

// `at` is the caller's cursor. It moves past entries that lack a string voice or name as well as
// past the one returned, so repeated calls walk the list once.
std::optional<VoiceEntry> next_voice_entry(const pj::Array& items, std::size_t& at) {
  while (at < items.size()) {
    const pj::Value& item = items[at++];
    const pj::Value* voice = item.find("voice");
    const pj::Value* name = item.find("name");
    if (voice && voice->is_string() && name && name->is_string())
      return VoiceEntry{std::string(voice->as_string()), std::string(name->as_string())};
  }
  return std::nullopt;
}

std::vector<VoiceEntry> voice_entries(const pj::Value& options, std::string_view key) {
  std::vector<VoiceEntry> entries;
  const pj::Value* list = options.find(key);
  if (!list || !list->is_array()) return entries;
  std::size_t at = 0;
  while (auto entry = next_voice_entry(list->as_array(), at)) entries.push_back(std::move(*entry));
  return entries;
}

// An id with the saved-voice prefix is accepted by the prefix alone, without a lookup in `listed`.
bool is_known_voice(std::span<const VoiceEntry> listed, std::string_view voice) {
  if (std::ranges::find(kBuiltInVoices, voice) != kBuiltInVoices.end()) return true;
  if (voice.starts_with(kSavedVoicePrefix)) return true;
  return std::ranges::any_of(listed, [&](const VoiceEntry& e) { return e.voice == voice; });
}

}  // namespace vl_agent::narration

namespace vl_agent::items {

vl_json::Value narration_source(std::string_view text, std::string_view voice_id) {
  return vl_json::Object{{"type", "kokoro"}, {"text", text}, {"voiceId", voice_id}};
}

vl_project::VoiceOver narration_voice_over(double start_ms, double duration_ms, std::string file_name,
                                           std::string_view text, std::string_view voice_id) {
  vl_project::VoiceOver take;
  take.id = vl_project::new_id();
  take.file_name = std::move(file_name);
  // A time in the source recording, not on the edited timeline; add_narration converts before it
  // calls.
  take.source_start_ms = start_ms;
  take.voiceover_duration_ms = duration_ms;
  take.source = narration_source(text, voice_id);
  take.attach_mode = "first-frame";
  take.time_scale = 1;
  take.volume = 1;
  take.file_offset_ms = 0;
  take.boost_db = 0;
  take.layer = 0;
  take.is_disabled = false;
  take.hide_recording = false;
  return take;
}

}  // namespace vl_agent::items
