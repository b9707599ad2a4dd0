#pragma once
// The options the editing agent may choose from outside its project document, gathered once
// when a turn's host is built: wallpapers, background music, favourite tracks, voices, the
// narration settings, cursor sets, colour looks, presets and what was recorded. Keys in the
// order the model is shown them; a source that cannot be read gives an empty list or null.

#include "vl_json/value.h"
#include "vl_services/host/host_inputs.h"
#include "vl_services/music/library.h"
#include "vl_services/music/track.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_services::host {

vl_json::Value agent_options(const HostInputs& inputs, const std::vector<std::string>& preset_names);

// The favourites the agent may put under a video: the user's own files without a licence link,
// and tracks whose licence is plain attribution ("by"); built-in library tracks never.
std::vector<music::Track> usable_favourites(const music::Library& library);

// {"id", "name", "artist", "seconds", "license"} of a favourite or a search result.
vl_json::Value track_entry(const music::Track& track);

// A two- or three-letter lower-case code other than "en", trimmed; else none.
std::optional<std::string> narration_language(const std::optional<std::string>& stored);

}  // namespace vl_services::host
