/*
 * Decides what differs between two states of a project, built on small equality helpers for
 * scenes, voice-overs and kept keys.
 */
#include "vl_project/project_compare.h"

namespace vl_project {

bool scenes_eq(const std::vector<Scene>& a, const std::vector<Scene>& b) { return a == b; }
bool voice_overs_eq(const std::vector<VoiceOver>& a, const std::vector<VoiceOver>& b) { return a == b; }
bool kept_keys_eq(const vl_json::Object& a, const vl_json::Object& b) { return a == b; }

bool agent_fields_eq(const Project& a, const Project& b) {
  return a.name == b.name && a.config == b.config && scenes_eq(a.scenes, b.scenes);
}

// Looks at the first scene of both projects; a change in a later scene goes unreported.
bool audio_sources_changed(const Project& before, const Project& after) {
  // With no first scene to compare the answer is "changed", even when both projects are empty.
  if (before.scenes.empty() || after.scenes.empty()) return true;
  const Scene& old_scene = before.scenes.front();
  const Scene& new_scene = after.scenes.front();
  return !AudioConfig::eq(before.config.audio, after.config.audio) ||
         !voice_overs_eq(old_scene.voice_overs, new_scene.voice_overs) ||
         !kept_keys_eq(old_scene.extra, new_scene.extra);
}

}  // namespace vl_project
