/*
 * Splits one audio item at a timeline position, whatever its kind, and returns the id of the new
 * right half. The id is sought among detached clips, then voice-overs, then music parts; the first
 * list that holds it settles the outcome, so a position that does not fit is an error and the
 * search does not go on.
 */
#include "vl_agent/audio_split.h"

#include "item_executors.h"

#include "vl_agent/item_lookup.h"
#include "vl_agent/time_text.h"
#include "vl_engine/audio_lanes.h"
#include "vl_engine/lane_packing.h"
#include "vl_project/audio_clips.h"
#include "vl_project/audio_edits.h"
#include "vl_project/music_clips.h"

namespace vl_agent::items {

namespace pj = vl_json;
namespace tracks = vl_project::tracks;
using tools::ToolOutput;
using tools::ToolResult;

namespace {

ToolResult split_done(std::string right, std::string_view what, const std::string& t) {
  return ToolOutput::changed(pj::Object{{"right", std::move(right)}}, "Split " + std::string(what) + " at " + t);
}

}  // namespace

// Needs a project with at least one scene.
ToolResult split_audio_item(tools::ToolContext& context, std::string_view id, double at_ms) {
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  const std::string t = tools::format_time(at_ms);

  // A list that cannot be read is refused: writing it back would store it empty.
  auto clips = editable_audio_clips(scene);
  if (!clips) return vl::Err(std::move(clips.error()));
  if (*clips && tools::find_by_id(**clips, id)) {
    std::optional<std::string> right = tracks::split_audio_clip(**clips, id, at_ms, false);
    if (!right) return vl::Err(t + " is not inside that audio clip, or too close to its edge");
    // The split happened in a list read from the scene, and takes effect with this write.
    tracks::write_audio_clips(scene, *clips);
    return split_done(std::move(*right), "audio", t);
  }

  if (tools::find_by_id(scene.voice_overs, id)) {
    // Works on the scene directly, hence no write afterwards.
    std::optional<std::string> right = vl_engine::lanes::split_voice_over(scene, segments, id, at_ms);
    if (!right) return vl::Err(t + " is not inside that voice-over");
    return split_done(std::move(*right), "voice-over", t);
  }

  auto listed = editable_music_parts(context.project, segments);
  // Reached only when the id is in neither list above, so unreadable music does not block
  // splitting those.
  if (!listed) return vl::Err(std::move(listed.error()));
  std::vector<vl_project::MusicClip>& parts = *listed;
  for (std::size_t j = 0; j < parts.size(); ++j) {
    if (parts[j].id != id) continue;
    std::optional<vl_project::MusicClip> right = tracks::split_music_clip(parts[j], at_ms);
    if (!right) return vl::Err(t + " is not inside that music part, or too close to its edge");
    // Copied first, because the next line moves the part away.
    std::string right_id = right->id;
    // The right half goes straight after the left: for j = 0 it lands at index 1. Inserting may
    // move the elements, but the loop ends here.
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(j) + 1, std::move(*right));
    tracks::write_music_clips(scene, parts);
    return split_done(std::move(right_id), "music", t);
  }
  return vl::Err("no audio clip, voice-over or music part " + std::string(id));
}

}  // namespace vl_agent::items
