/*
 * Picks out the voice-over takes that can be read again, keeping their order.
 */
#include "app/editor/panels/sidebar/narration_takes.h"

#include "vl_project/takes.h"

namespace vorelle::sidebar {

std::vector<NarrationTakeEntry> narration_takes(const std::vector<vl_project::VoiceOver>& takes) {
  std::vector<NarrationTakeEntry> out;
  for (const auto& take : takes) {
    const auto voice = vl_project::kokoro_voice_id(take);
    const auto* script = take.source.find("text");
    // A missing voice id or a "text" that is not a string drops the take; an empty script stays.
    if (voice && script && script->is_string())
      out.push_back({take.id, *voice, std::string(script->as_string()), take.source_start_ms});
  }
  return out;
}

}  // namespace vorelle::sidebar
