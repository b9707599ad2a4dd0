#pragma once
// Voice-over takes: the enhancement (clean-up or re-voicing) remembered in a take's source, so
// that it can be undone, the stock voice of a synthesized take, and the narration language.

#include "vl_project/scene.h"

#include <optional>
#include <string>

namespace vl_project {

// Points the take at its enhanced file; the source keeps the voice text under "vlEnhanced" and
// the first original file under "vlOriginal" (a source that is not an object becomes
// {"type": "microphone"} first).
void set_enhanced_take(VoiceOver& take, std::string new_file_name, std::string voice);
// Back to the original file; the two keys leave the source.
void revert_enhanced_take(VoiceOver& take);
// The file before the first enhancement, or the take's own file.
std::string original_take_file(const VoiceOver& take);
std::optional<std::string> enhanced_take_voice(const VoiceOver& take);
// The "voiceId" of a take of type "kokoro".
std::optional<std::string> kokoro_voice_id(const VoiceOver& take);

// The narration language of the audio settings (vlNarrationLanguage): two or three lower-case
// letters after trimming; none for English, the default, and for anything else.
std::optional<std::string> narration_language(const std::optional<std::string>& setting);

}  // namespace vl_project
