/*
 * Builds the requests handed to the narration slot, either one for the typed script or one for
 * each existing take.
 */
#include "app/editor/panels/sidebar/narration_requests.h"

#include "vl_core/unicode.h"

namespace vorelle::sidebar {

double take_start_at(std::span<const vl_engine::TimelineSegment> segments, double playhead_ms) {
  return vl_engine::timeline::locate(segments, playhead_ms).value_or(0);
}

jobs::narration::NarrationRequest script_request(std::string_view script, const panels::NarrationSettings& settings, double at) {
  // The empty take id asks for a new take, where read_all_requests names the take to replace.
  return {std::string(vl::unicode::trim(script)), settings.voice, settings.language, std::nullopt, settings.speed, at};
}

std::vector<jobs::narration::NarrationRequest> read_all_requests(const std::vector<NarrationTakeEntry>& takes,
                                                const panels::NarrationSettings& settings) {
  std::vector<jobs::narration::NarrationRequest> out;
  // The take's own voice_id is ignored, since voice, language and speed come from the settings.
  for (const NarrationTakeEntry& take : takes)
    out.push_back({take.script, settings.voice, settings.language, take.id, settings.speed, take.source_start_ms});
  return out;
}

}  // namespace vorelle::sidebar
