/*
 * Collects what the tools work from: a clone of the project, the transcript's words, the recorded
 * tracks, the recording's size and, where input was recorded, zoom candidates and an activity
 * summary. The first call_context does this from media that is already open. The second takes a
 * bare project package, opens the recording itself and passes it on to the first, or settles for
 * the project alone when there is no scene or no video to open.
 */
#include "vl_agent/call_context.h"

#include "vl_engine/auto_zoom.h"
#include "vl_engine/timeline_segments.h"
#include "vl_session/captions.h"
#include "vl_session/recording_sources.h"
#include "vl_session/session_package.h"

#include <cstdint>
#include <utility>

namespace vl_agent::tools {

namespace {

// The automatic zoom action's level, which a turn's candidates share.
constexpr double kAutoZoomLevel = 2.0;

std::vector<vl_project::TranscriptItem> transcript_words(const vl_session::SessionPackage& package,
                                                         const vl_session::RecordingSources& media) {
  // The words are requested against the first scene's segments, so the scene list must not be
  // empty here; call_context checks that first.
  const auto segments = vl_engine::timeline::build_segments(package.project.scenes.front().slices);
  std::vector<vl_project::TranscriptItem> words;
  for (auto& word : vl_session::captions::transcript_for_microphone(package, media.start_ms, segments).words) {
    auto& item = words.emplace_back();
    // Words are numbered from 0 in list order; the item was just added, so its index is size() -
    // 1.
    item.index = static_cast<std::uint32_t>(words.size() - 1);
    item.start_ms = word.start_ms;
    item.end_ms = word.end_ms;
    item.text = std::move(word.text);
  }
  return words;
}

std::vector<vl_project::AudioClipTrack> recorded_tracks(const vl_session::RecordingSources& media) {
  std::vector<vl_project::AudioClipTrack> kinds;
  if (!media.microphone_files.empty()) kinds.push_back(vl_project::AudioClipTrack::Microphone);
  if (!media.system_audio_files.empty()) kinds.push_back(vl_project::AudioClipTrack::SystemAudio);
  return kinds;
}

}  // namespace

// Returns nullopt when no key, press or pointer sample exists, which keeps "nothing recorded"
// apart from a summary of an idle recording.
std::optional<InputActivity> input_activity(const vl_engine::InputTrack& input, double duration_ms) {
  std::vector<double> keys, clicks, pointer;
  for (const auto& k : input.key_presses) keys.push_back(k.time_ms);
  // Releases are skipped, so one click counts once.
  for (const auto& c : input.clicks)
    if (c.is_press) clicks.push_back(c.time_ms);
  for (const auto& s : input.samples) pointer.push_back(s.time_ms);
  if (keys.empty() && clicks.empty() && pointer.empty()) return std::nullopt;
  return summarize_activity(keys, clicks, pointer, duration_ms);
}

ToolContext call_context(const vl_session::SessionPackage& package, const vl_session::RecordingSources& media,
                         const vl_engine::InputTrack* input) {
  ToolContext context;
  context.project = package.project.clone();
  // Everything below reads the first scene or the media, so a project without scenes gets a
  // context with the project only.
  if (package.project.scenes.empty()) return context;
  context.transcript_words = transcript_words(package, media);
  context.recorded_tracks = recorded_tracks(media);
  context.recording_size = {double(media.width), double(media.height)};
  if (input) {
    // Zooming on typing counts as on unless the project sets it otherwise.
    const bool typing = package.project.config.zooms.vl_zoom_on_typing.value_or(true);
    context.auto_zoom_candidates = vl_engine::auto_zooms(*input, media.duration_ms, kAutoZoomLevel, typing);
    context.activity = input_activity(*input, media.duration_ms);
  }
  return context;
}

ToolContext call_context(const vl_project::ProjectPackage& package) {
  vl_session::SessionPackage session;
  // Only the base part is assigned; the other members of the session keep their defaults.
  static_cast<vl_project::ProjectPackage&>(session) = package;
  if (!package.project.scenes.empty())
    if (auto media = vl_session::source::open_video(session)) {
      auto input = vl_session::source::open_input(*media, session);
      return call_context(session, *media, input ? &*input : nullptr);
    }
  ToolContext context;
  context.project = package.project.clone();
  return context;
}

}  // namespace vl_agent::tools
