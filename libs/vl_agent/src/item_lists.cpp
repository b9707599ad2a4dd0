/*
 * Reads the first scene's audio lists for editing, turning a failed read into an error message so
 * that a caller stops before writing over it.
 */
#include "item_executors.h"

#include "vl_engine/audio_lanes.h"

namespace vl_agent::items {

vl::Result<std::optional<std::vector<vl_project::AudioClip>>, std::string> editable_audio_clips(
    const vl_project::Scene& scene) {
  auto clips = vl_project::tracks::read_audio_clips_for_edit(scene);
  if (!clips) return vl::Err("the stored audio clips cannot be read: " + clips.error().text());
  return std::move(*clips);
}

vl::Result<std::vector<vl_project::MusicClip>, std::string> editable_music_parts(
    const vl_project::Project& project, std::span<const vl_engine::TimelineSegment> segments) {
  // The stored list is read only to prove it readable; the result comes from music_parts, which
  // works from the project itself.
  if (auto stored = vl_project::tracks::read_music_clips_for_edit(project.scenes.front()); !stored)
    return vl::Err("the stored music parts cannot be read: " + stored.error().text());
  return vl_engine::lanes::music_parts(project, segments);
}

}  // namespace vl_agent::items
