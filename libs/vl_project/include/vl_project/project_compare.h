#pragma once
// The comparisons the editor makes of whole projects beside Project::eq: the lists and kept
// keys it compares by themselves, the agent's three-field test and the audio test.

#include "vl_project/project.h"

#include <vector>

namespace vl_project {

bool scenes_eq(const std::vector<Scene>& a, const std::vector<Scene>& b);
bool voice_overs_eq(const std::vector<VoiceOver>& a, const std::vector<VoiceOver>& b);
// Two objects of kept keys: the same keys with equal values, in any order.
bool kept_keys_eq(const vl_json::Object& a, const vl_json::Object& b);

// Name, configuration and scenes only: what an agent turn edits.
bool agent_fields_eq(const Project& a, const Project& b);

// True when the playback must load its sources again after `before` became `after`: the audio
// group, the first scene's voice-overs or the first scene's kept keys (the audio and music clip
// lists) differ. A project without a scene counts as changed.
bool audio_sources_changed(const Project& before, const Project& after);

}  // namespace vl_project
