#pragma once
// The voices read through the backend's voice service (ids "el_..."), with the studio voice
// "el_my_voice": a process-wide registry that a catalogue document can replace as a whole.
// Every returned pointer stays valid for the life of the process, also after a replacement.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_json {
class Value;
}

namespace vl_tts {

struct Voice {
  std::string id;
  std::string name;   // display name
  std::string style;  // short description shown with the name; may be empty
  std::optional<std::string> language;  // absent for the English voices; never empty
  bool female = false;
  friend bool operator==(const Voice&, const Voice&) = default;
};

}  // namespace vl_tts

namespace vl_tts::voices {

inline constexpr std::string_view kStudioVoiceId = "el_my_voice";

const Voice* find(std::string_view id);
// The voices of a language (absent means "en"); English and unknown languages also list, or
// only get, the voices without a language.
std::vector<const Voice*> for_language(const std::optional<std::string>& language);
std::span<const Voice> all();

const Voice* elevenlabs_my_voice();
// Sets the studio voice with this display name, or clears it.
void set_elevenlabs_my_voice(const std::optional<std::string>& name);

// Replaces the catalogue from a document {"voices": [...]}; false (and nothing changed) for a
// document of another shape or one that lacks any of the eight core voices.
bool load_catalog(const vl_json::Value& document);

}  // namespace vl_tts::voices
