/*
 * Builds one JSON value that describes a project's sound: the recorded tracks, the detached clips,
 * the music and the voice-overs. audio_summary gathers these from the first scene and the
 * project's audio settings, and small builders shape one entry each. Music parts and voice-overs
 * are placed against the timeline segments the caller passes in, so those segments must come from
 * the same state of the project as the context. The project is only read here, never changed.
 */
#include "vl_agent/project_summary.h"

#include "vl_engine/audio_lanes.h"
#include "vl_json/enum_codec.h"
#include "vl_project/audio_clips.h"
#include "vl_project/takes.h"
#include "vl_agent/item_lookup.h"

namespace vl_agent::items {

namespace pj = vl_json;
using tools::rounded_ms;

namespace {

// Whatever is not SystemAudio is reported as the microphone, so a further kind of track would need
// its own case here.
std::string_view track_name(vl_project::AudioClipTrack track) {
  return track == vl_project::AudioClipTrack::SystemAudio ? "systemAudio" : "microphone";
}

// An unset value becomes JSON null and its key stays in the object, so a reader can tell "not set"
// from zero or an empty string.
pj::Value optional_value(const std::optional<double>& v) { return v ? pj::Value(*v) : pj::Value(); }
pj::Value optional_value(const std::optional<std::string>& v) { return v ? pj::Value(*v) : pj::Value(); }

pj::Value audio_clip_entry(const vl_project::AudioClip& clip) {
  return pj::Object{{"id", clip.id},
                    {"track", track_name(clip.track)},
                    {"startMs", rounded_ms(clip.output_start_ms)},
                    {"endMs", rounded_ms(clip.output_end_ms())},
                    {"volume", clip.volume},
                    {"muted", clip.muted},
                    {"speed", clip.speed},
                    {"boostDb", optional_value(clip.boost_db)}};
}

pj::Value music_entry(const vl_project::Project& project, std::span<const vl_engine::TimelineSegment> segments) {
  const vl_project::AudioConfig& audio = project.config.audio;
  pj::Array parts;
  // A part's end is its start plus its duration, added before rounding so that two rounding errors
  // cannot add up. A null track or volume means the part sets none of its own; the project-wide
  // values stand in the outer object.
  for (const vl_project::MusicClip& part : vl_engine::lanes::music_parts(project, segments))
    parts.push_back(pj::Object{{"id", part.id},
                               {"startMs", rounded_ms(part.output_start_ms)},
                               {"endMs", rounded_ms(part.output_start_ms + part.duration_ms)},
                               {"track", optional_value(part.file_name)},
                               {"volume", optional_value(part.volume)},
                               {"muted", part.muted},
                               {"fadeInMs", part.fade_in_ms},
                               {"fadeOutMs", part.fade_out_ms}});
  return pj::Object{{"track", optional_value(audio.background_audio_file_name)},
                    {"volume", audio.background_audio_volume},
                    {"muted", audio.mute_background_audio},
                    {"parts", std::move(parts)}};
}

pj::Value voice_over_entry(const vl_project::Scene& scene, const vl_engine::VoiceOverSpan& span) {
  pj::Object entry{{"id", span.id},
                   {"startMs", rounded_ms(span.output_start_ms)},
                   {"endMs", rounded_ms(span.output_end_ms)},
                   {"volume", span.volume},
                   {"boostDb", span.boost_db},
                   {"disabled", span.disabled}};
  // The span gives timing and level; how the take was made is known only to the stored take, found
  // again by id. Without a match the entry goes out with the span's values alone.
  const vl_project::VoiceOver* take = tools::find_by_id(scene.voice_overs, span.id);
  if (take == nullptr) return entry;
  // aiVoice marks a take that was read by a voice, which is what the description of
  // update_narration tells the model to look for. Other takes get neither aiVoice nor text.
  if (const std::optional<std::string> voice = vl_project::kokoro_voice_id(*take)) {
    entry.insert("aiVoice", *voice);
    const pj::Value* text = take->source.is_object() ? take->source.find("text") : nullptr;
    entry.insert("text", text ? pj::value_clone(*text) : pj::Value());
  }
  return entry;
}

}  // namespace

// The context's project must have at least one scene, since front() on an empty list is undefined.
pj::Value audio_summary(const tools::ToolContext& context, std::span<const vl_engine::TimelineSegment> segments) {
  const vl_project::Scene& scene = context.project.scenes.front();
  pj::Array recorded;
  for (vl_project::AudioClipTrack track : context.recorded_tracks) recorded.push_back(track_name(track));
  // No list and an empty list differ: without a list the audio is not detached, while a list whose
  // clips were all deleted gives detached true with an empty audioClips.
  const std::optional<std::vector<vl_project::AudioClip>> clips = vl_project::tracks::read_audio_clips(scene);
  pj::Array clip_entries;
  if (clips)
    for (const vl_project::AudioClip& clip : *clips) clip_entries.push_back(audio_clip_entry(clip));
  pj::Array takes;
  for (const vl_engine::VoiceOverSpan& span : vl_engine::lanes::voice_over_spans(scene, segments))
    takes.push_back(voice_over_entry(scene, span));
  return pj::Object{{"recordedTracks", std::move(recorded)},
                    {"detached", clips.has_value()},
                    {"audioClips", std::move(clip_entries)},
                    {"music", music_entry(context.project, segments)},
                    {"voiceOvers", std::move(takes)}};
}

}  // namespace vl_agent::items
