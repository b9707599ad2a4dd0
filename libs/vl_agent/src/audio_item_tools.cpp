// set_audio_detached and update_audio: the recorded audio as clips of its own, and the changes of
// one audio item (a detached clip, a voice-over take or a music part) by id.

#include "item_executors.h"

#include "vl_agent/item_lookup.h"
#include "vl_agent/tool_args.h"
#include "vl_engine/audio_lanes.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_edits.h"

#include <algorithm>

namespace vl_agent::items {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;
namespace tracks = vl_project::tracks;
using tools::ToolOutput;

namespace {

constexpr std::string_view kAlreadySo = "already so";

// The arguments every kind of audio item reads first.
struct CommonChanges {
  // Timeline milliseconds as the model gave them; each kind of item applies its own bounds.
  std::optional<double> start_ms;
  std::optional<double> volume;  // held to 0..2
  std::optional<bool> muted;
};

// The optional number under `name` held to [low, high]; its error as the tool's.
vl::Result<std::optional<double>, std::string> clamped_number(const pj::Value& input, std::string_view name, double low,
                                                              double high) {
  auto n = tools::optional_number(input, name);
  if (!n) return vl::Err(std::move(n.error()));
  if (!*n) return std::optional<double>();
  return std::optional<double>(std::clamp(**n, low, high));
}

// `clip` is an element of `clips`, a list read out of the scene, so the changes count only once
// the list is written back. An error in speed or boost_db returns before that and leaves the scene
// as it was.
ToolResult change_audio_clip(vl_project::Scene& scene, const std::vector<vl_project::AudioClip>& clips,
                             vl_project::AudioClip& clip, const CommonChanges& c, const pj::Value& input) {
  if (c.start_ms) clip.output_start_ms = std::max(*c.start_ms, 0.0);
  if (c.volume) clip.volume = *c.volume;
  if (c.muted) clip.muted = *c.muted;
  // Out-of-range values are clamped, not refused: 0.1 becomes 0.25 and 40 becomes 16.
  auto speed = clamped_number(input, "speed", 0.25, 16);
  if (!speed) return vl::Err(std::move(speed.error()));
  if (*speed) clip.speed = **speed;
  auto boost = clamped_number(input, "boost_db", 0, vl_engine::lanes::kMaxBoostDb);
  if (!boost) return vl::Err(std::move(boost.error()));
  if (*boost) clip.boost_db = **boost;
  tracks::write_audio_clips(scene, clips);
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed an audio clip");
}

// Unlike the other two kinds, `take` lies in the scene itself, so nothing has to be written back.
ToolResult change_voice_over(std::span<const vl_engine::TimelineSegment> segments, vl_project::VoiceOver& take,
                             const CommonChanges& c, const pj::Value& input) {
  if (c.start_ms) {
    // A take is stored by its place in the recording, not on the timeline, so the start is first
    // held to the timeline and then translated through the segments. A start of -50 is looked up
    // as 0, one past the end as the end.
    const std::optional<double> source = tl::locate(segments, std::clamp(*c.start_ms, 0.0, tl::timeline_end(segments)));
    if (!source) return vl::Err(std::string("start is outside the video"));
    take.source_start_ms = *source;
  }
  if (c.volume) take.volume = *c.volume;
  // `disabled` and `muted` set the same field; when both are given, `disabled` wins.
  if (const std::optional<bool> disabled = flag_member(input, "disabled")) {
    take.is_disabled = *disabled;
  } else if (c.muted) {
    take.is_disabled = *c.muted;
  }
  auto boost = clamped_number(input, "boost_db", 0, vl_engine::lanes::kMaxBoostDb);
  if (!boost) return vl::Err(std::move(boost.error()));
  if (*boost) take.boost_db = **boost;
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed a voice-over");
}

// `part` is an element of `parts`, and the scene sees the changes only through the write at the
// end; a bad number returns before it.
ToolResult change_music_part(vl_project::Scene& scene, const std::vector<vl_project::MusicClip>& parts,
                             vl_project::MusicClip& part, const CommonChanges& c, const pj::Value& input) {
  if (c.start_ms) part.output_start_ms = std::max(*c.start_ms, 0.0);
  // Lower bounds only: a part may run as long, and fade as slowly, as the model asks.
  constexpr std::pair<std::string_view, double> kFloors[] = {
      {"duration_ms", 200}, {"fade_in_ms", 0}, {"fade_out_ms", 0}};
  // Paired by index with kFloors, so both lists must keep the same order. A duration_ms of 50 is
  // raised to 200, a fade_in_ms of -10 to 0.
  double* const fields[] = {&part.duration_ms, &part.fade_in_ms, &part.fade_out_ms};
  for (std::size_t i = 0; i < std::size(kFloors); ++i) {
    auto n = tools::optional_number(input, kFloors[i].first);
    if (!n) return vl::Err(std::move(n.error()));
    if (*n) *fields[i] = std::max(**n, kFloors[i].second);
  }
  // The shared reading allows up to 2, but music stops at 1: a volume of 1.5 is stored as 1.
  if (c.volume) part.volume = std::min(*c.volume, 1.0);
  if (c.muted) part.muted = *c.muted;
  if (const std::optional<std::string_view> track = tools::text_member(input, "track")) {
    part.file_name = std::string(*track);
    // Choosing a track makes the part audible again; as this runs after `muted`, it prevails when
    // one call gives both.
    part.muted = false;
  }
  tracks::write_music_clips(scene, parts);
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed the music");
}

}  // namespace

// Switches between audio that follows the video and audio held as clips of its own. The project
// must have a scene.
ToolResult set_audio_detached_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<bool> wanted = flag_member(input, "detached");
  if (!wanted) return vl::Err(std::string("`detached` must be true or false"));
  vl_project::Scene& scene = context.project.scenes.front();
  auto clips = editable_audio_clips(scene);
  if (!clips) return vl::Err(std::move(clips.error()));
  // The outer result says whether the list could be read, the inner optional whether there is one.
  // A list that exists but is empty still counts as detached.
  const bool detached = clips->has_value();
  // Asking for the present state is a plain read, so an existing list is not built anew over the
  // user's changes to it.
  if (*wanted == detached)
    return ToolOutput::read_str(pj::Object{{"ok", true}, {"note", kAlreadySo}},
                                detached ? "Audio is already detached" : "Audio already follows the video");
  if (!*wanted) {
    // Storing no list, rather than an empty one, is what marks the audio as following the video;
    // the separate clips are given up with it.
    tracks::write_audio_clips(scene, std::nullopt);
    return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Relinked the audio to the video");
  }
  // Checked only when detaching, since relinking does not need the recorded tracks.
  if (context.recorded_tracks.empty()) return vl::Err(std::string("this recording has no microphone or system audio"));
  tracks::write_audio_clips(scene, tracks::detach_audio(scene, context.recorded_tracks));
  return ToolOutput::changed_str(pj::Object{{"ok", true}, {"note", "call get_project for the audio clip ids"}},
                                 "Detached the audio");
}

// Reads the shared arguments before looking for the item, so a malformed start or volume is
// refused with nothing changed. The id is then sought among detached clips, voice-overs and music
// parts in that order, and the first match takes the call; arguments such as speed or track are
// read only by the kind that has them.
ToolResult update_audio_tool(ToolContext& context, const pj::Value& input) {
  auto id = tools::require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  CommonChanges changes;
  auto start = tools::optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  changes.start_ms = *start;
  auto volume = clamped_number(input, "volume", 0, 2);
  if (!volume) return vl::Err(std::move(volume.error()));
  changes.volume = *volume;
  changes.muted = flag_member(input, "muted");

  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = tl::build_segments(scene.slices);
  // An unreadable list holds no item the model could have named; it is left as stored.
  if (auto clips = editable_audio_clips(scene); clips && *clips)
    if (vl_project::AudioClip* clip = tools::find_by_id(**clips, *id))
      return change_audio_clip(scene, **clips, *clip, changes, input);
  // Searched in the scene's own list, so the pointer found is edited in place.
  if (vl_project::VoiceOver* take = tools::find_by_id(scene.voice_overs, *id))
    return change_voice_over(segments, *take, changes, input);
  if (auto parts = editable_music_parts(context.project, segments))
    if (vl_project::MusicClip* part = tools::find_by_id(*parts, *id))
      return change_music_part(scene, *parts, *part, changes, input);
  // Also the answer when the id belongs to a list that could not be read.
  return vl::Err("no audio clip, voice-over or music part " + std::string(*id));
}

}  // namespace vl_agent::items
