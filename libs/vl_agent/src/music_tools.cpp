// set_music and add_music: the project's background music and its parts on the timeline.

#include "item_executors.h"

#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::items {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;
namespace tracks = vl_project::tracks;
using tools::ToolOutput;

namespace {

// Returns the text after the last "/", or the whole name when there is none: "music/calm.mp3"
// gives "calm.mp3". The result is a view into the argument and lives no longer than it.
std::string_view file_part(std::string_view track) {
  const std::size_t slash = track.rfind('/');
  return slash == std::string_view::npos ? track : track.substr(slash + 1);
}

// Rounds to a whole number and leaves the "%" to the caller: 0.256 becomes "26".
std::string percent(double fraction) { return std::to_string(static_cast<long long>(std::round(fraction * 100))); }

}  // namespace

ToolResult set_music_tool(ToolContext& context, const pj::Value& input) {
  vl_project::AudioConfig& audio = context.project.config.audio;
  // Calling front() needs a project with a scene; patch_project upholds this by refusing a project
  // without one.
  vl_project::Scene& scene = context.project.scenes.front();
  std::vector<std::string> pieces;
  // A null `track` removes the music and returns at once, so `volume` and `muted` in the same call
  // are not read. A track that is neither null nor a string counts as absent.
  const pj::Value* track = input.find("track");
  if (track && track->is_null()) {
    audio.background_audio_file_name.reset();
    tracks::write_music_clips(scene, std::nullopt);
    return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Removed the music");
  }
  const bool new_track = track && track->is_string();
  if (new_track) {
    audio.background_audio_file_name = std::string(track->as_string());
    audio.mute_background_audio = false;
    // Skipped when the call names a volume, because that volume is stored further down and must
    // stand even at 0.
    if (!input.find("volume")) make_audible(audio);
    pieces.push_back("Music: " + std::string(file_part(track->as_string())));
  }
  // Two layers: the Result fails on a value that cannot be used, and the optional inside it is
  // empty when no volume was given.
  auto volume = tools::optional_number(input, "volume");
  if (!volume) return vl::Err(std::move(volume.error()));
  if (*volume) {
    // Out-of-range volumes are held to 0..1 instead of refused: 1.5 is stored as 1 and reported as
    // 100%.
    audio.background_audio_volume = std::clamp(**volume, 0.0, 1.0);
    pieces.push_back("music volume " + percent(audio.background_audio_volume) + "%");
  }
  // Read after the track, so a new track given with `muted` true ends up muted although choosing a
  // track unmutes.
  if (const std::optional<bool> muted = flag_member(input, "muted")) {
    audio.mute_background_audio = *muted;
    pieces.emplace_back(*muted ? "music muted" : "music on");
  }
  // Every part plays the new track; a list that cannot be read is left as stored.
  if (auto parts = tracks::read_music_clips_for_edit(scene); new_track && parts && *parts) {
    // Dropping a part's own file name makes it follow the project's background track.
    for (vl_project::MusicClip& part : **parts) part.file_name.reset();
    tracks::write_music_clips(scene, *parts);
  }
  // Each change above adds a piece, so an empty list means that nothing was changed.
  if (pieces.empty()) return vl::Err(std::string("give a track, volume or muted"));
  std::string summary;
  for (const std::string& piece : pieces) summary += (summary.empty() ? "" : ", ") + piece;
  return ToolOutput::changed(pj::Object{{"ok", true}}, std::move(summary));
}

ToolResult add_music_tool(ToolContext& context, const pj::Value& input) {
  auto start_ms = tools::require_number(input, "start_ms");
  if (!start_ms) return vl::Err(std::move(start_ms.error()));
  auto end_ms = tools::require_number(input, "end_ms");
  if (!end_ms) return vl::Err(std::move(end_ms.error()));
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = tl::build_segments(scene.slices);
  const double length = tl::timeline_end(segments);
  const double start = std::clamp(*start_ms, 0.0, length);
  const double end = std::clamp(*end_ms, 0.0, length);
  // Both ends are already clamped to the timeline. On a 10000 ms timeline, 9900 to 12000 becomes
  // 9900 to 10000, and its 100 ms are refused. A reversed range gives a negative length and fails
  // here too.
  if (end - start < 200) return vl::Err(std::string("the range is too short for music"));
  const std::optional<std::string_view> track = tools::text_member(input, "track");

  vl_project::MusicClip part;
  part.id = vl_project::new_id();
  part.output_start_ms = start;
  part.duration_ms = end - start;
  vl_project::AudioConfig& audio = context.project.config.audio;
  // Taken before the file name is set below, since the later steps depend on whether there was
  // music at the start.
  const bool has_music = audio.background_audio_file_name.has_value();
  if (!has_music && !track) return vl::Err(std::string("there is no music yet: give a track (get_options music)"));
  // With music, the implied whole-timeline part becomes a stored one beside the new part;
  // without, the list is empty and the new track plays only in the new part.
  auto parts = editable_music_parts(context.project, segments);
  if (!parts) return vl::Err(std::move(parts.error()));
  // The part names its own file only beside existing music; otherwise the track becomes the
  // project's and the part needs no name.
  if (has_music && track) part.file_name = std::string(*track);
  if (!has_music) {
    audio.background_audio_file_name = std::string(*track);
    make_audible(audio);
  }
  // Copied for the reply because the part is moved into the list next.
  std::string id = part.id;
  parts->push_back(std::move(part));
  tracks::write_music_clips(scene, *parts);
  return ToolOutput::changed(pj::Object{{"id", std::move(id)}},
                             "Music " + tools::format_time(start) + " \u2013 " + tools::format_time(end));
}

}  // namespace vl_agent::items
