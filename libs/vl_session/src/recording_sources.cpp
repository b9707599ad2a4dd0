/*
 * Turns a recording's metadata into what a session plays: the screen's files, size and length, the
 * camera, the audio files and the input track. open_video comes first, because the content area it
 * settles on is what open_input passes to the analysis of the pointer. Sessions are laid end to
 * end by their stored durations, for the files and for the input alike, so the two stay in step.
 * unread_input_files goes over the input files separately and reports those that could not be
 * loaded.
 */
#include "vl_session/recording_sources.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "input_track.h"
#include "recording_playlists.h"
#include "vl_core/env.h"
#include "vl_core/file_checks.h"
#include "vl_core/log.h"
#include "vl_engine/input_sessions.h"
#include "vl_media/probe.h"
#include "vl_recording/session_media_file.h"
#include "vl_recording/input_event.h"
#include "vl_session/recorder_session_files.h"

namespace vl_session::source {
namespace {

using vl_recording::RecorderEntry;
using vl_recording::RecordingMetadata;

// The pointer leads into `metadata`, which must outlive its use; null when no recorder has the
// type.
const RecorderEntry* first_of_type(const RecordingMetadata& metadata, std::string_view type) {
  for (const RecorderEntry& r : metadata.recorders) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

// The first recorder of `type` with at least one session whose file resolves.
const RecorderEntry* camera_recorder(const RecordingMetadata& metadata, std::string_view type,
                                     const std::filesystem::path& folder) {
  for (const RecorderEntry& r : metadata.recorders) {
    if (r.type != type) continue;
    for (const auto& s : r.sessions) {
      if (vl_recording::session_media_file(s, folder)) return &r;
    }
  }
  return nullptr;
}

// The pointer moves of a session split at its start: those from the start on, and the last
// positioned one before it, which tells where the pointer rested when the session began.
struct SplitMoves {
  std::vector<vl_recording::InputEvent> during;
  std::optional<vl_recording::InputEvent> resting;
};

SplitMoves split_at_start(std::vector<vl_recording::InputEvent> moves, double start_ms) {
  SplitMoves out;
  for (auto& e : moves) {
    // Written as a negation so that an event with a NaN time counts as during the session instead
    // of being lost.
    if (!(e.process_time_ms < start_ms)) {
      // Moves without a position say nothing about a resting place. The latest time wins, and of
      // equal times the later entry: with a start of 1000, positioned moves at 400 and 900 leave
      // the one at 900.
      out.during.push_back(std::move(e));
    } else if (e.x && e.y && (!out.resting || !(e.process_time_ms < out.resting->process_time_ms))) {
      out.resting = std::move(e);
    }
  }
  return out;
}

// The files of the sessions after the first, each from the sum of the durations before it.
std::vector<LaterFile> later_files(const RecorderEntry& recorder, const std::filesystem::path& folder) {
  std::vector<LaterFile> out;
  double start_ms = 0;
  for (std::size_t i = 0; i < recorder.sessions.size(); ++i) {
    if (i > 0) {
      if (auto p = vl_recording::session_media_file(recorder.sessions[i], folder)) {
        out.push_back({std::move(*p), start_ms});
      }
    }
    // Added for the first session too, and for those whose file is missing: durations of 5000,
    // 3000 and 2000 put the second file at 5000 and the third at 8000, whether or not the second
    // was found.
    start_ms += recorder.sessions[i].duration_ms;
  }
  return out;
}

}  // namespace

// Gives the content area over time as fractions of the video's size. Only the corner moves; width
// and height stay those of `content_rect`. Without moves the list is empty, not a single
// unchanging entry.
std::vector<BoundsChange> bounds_changes(const std::vector<vl_recording::BoundsMove>& moves,
                                         const vl_project::Rect& content_rect, double start_ms,
                                         std::uint32_t video_width, std::uint32_t video_height) {
  std::vector<BoundsChange> out;
  if (moves.empty()) return out;
  // open_video passes 0 for a size the stream does not tell; at least 1 keeps the divisions
  // finite.
  const double vw = std::max(video_width, 1u), vh = std::max(video_height, 1u);
  const auto area = [&](double x, double y) {
    return vl_project::Rect{x / vw, y / vh, content_rect.width / vw, content_rect.height / vh};
  };
  out.reserve(moves.size() + 1);
  // The area at the start comes first, at time 0, so there is a place before the first move. The
  // moves are on the process clock and are shifted to the session's: one at 12500 with a start of
  // 12000 lands at 500.
  out.push_back({area(content_rect.x, content_rect.y), 0});
  for (const auto& m : moves) out.push_back({area(m.x, m.y), m.time_ms - start_ms});
  return out;
}

// Fails without metadata, a display session, its media file or a readable video stream in it. A
// missing camera, microphone or system audio is no error and just leaves its lists empty.
vl::Result<RecordingSources, SessionError> open_video(const SessionPackage& package) {
  if (!package.recording) return vl::Err(SessionError::message("package has no recording/metadata.json"));
  const RecordingMetadata& metadata = *package.recording;
  const std::filesystem::path folder = vl_project::recording_dir(package);
  const RecorderEntry* display = vl_recording::display_recorder(metadata);
  if (!display) return vl::Err(SessionError::message("no display/window recorder in metadata"));
  if (display->sessions.empty()) return vl::Err(SessionError::message("display recorder has no sessions"));

  RecordingSources out;
  // Must come before the session files are looked up below, so that those lookups and the probe
  // see the mended playlists.
  out.mended_playlists = mend_recording_playlists(metadata, folder);
  out.display_session = display->sessions.front();
  auto path = vl_recording::session_media_file(out.display_session, folder);
  if (!path) {
    const auto& name = out.display_session.output_filename;
    return vl::Err(SessionError::message("display media file missing" + (name ? ": " + *name : std::string())));
  }
  out.display_path = std::move(*path);
  out.later_display_files = later_files(*display, folder);

  auto info = vl_media::probe(out.display_path);
  if (!info) return vl::Err(SessionError::from(info.error()));
  const vl_media::StreamInfo* video = nullptr;
  for (const auto& s : info->streams) {
    if (s.codec_type == "video") {
      video = &s;
      break;
    }
  }
  if (!video) return vl::Err(SessionError::message("display media has no video stream"));

  // The session's own bounds come first, then the recorder's crop, and last the whole video frame,
  // where an unknown side counts as 1 so that the area is not empty.
  if (out.display_session.bounds) {
    out.content_rect = *out.display_session.bounds;
  } else if (auto crop = vl_recording::crop_rect(*display)) {
    out.content_rect = *crop;
  } else {
    out.content_rect = {0, 0, double(video->width.value_or(1)), double(video->height.value_or(1))};
  }

  // A "webcam" recorder goes before a "camera" one. Either is taken only if some session's file
  // resolves, so a recorder that left no files does not hide one that did, and sessions.front()
  // below has an element.
  const RecorderEntry* camera = camera_recorder(metadata, "webcam", folder);
  if (!camera) camera = camera_recorder(metadata, "camera", folder);
  if (camera) {
    for (const auto& s : camera->sessions) {
      if (auto p = vl_recording::session_media_file(s, folder)) out.camera_files.push_back(std::move(*p));
    }
    out.later_camera_files = later_files(*camera, folder);
    // Positive when the camera started first: a display start of 10250 and a camera start of 10000
    // give 250.
    const double offset = out.display_session.process_time_start_ms - camera->sessions.front().process_time_start_ms;
    out.camera_offset_ms = std::isfinite(offset) ? offset : 0;
  }
  // The debug file replaces the recorded camera whole. The later files and the offset belong to
  // that recording, so they are reset along with it.
  if (const auto debug = vl::env::value("VL_DEBUG_CAMERA"); debug && vl::is_file(*debug)) {
    out.camera_files = {std::filesystem::path(*debug)};
    out.later_camera_files.clear();
    out.camera_offset_ms = 0;
    vl::log::info("vl_session::source",
                  "using " + *debug + " as the camera channel (VL_DEBUG_CAMERA)");
  }

  out.width = video->width.value_or(0);
  out.height = video->height.value_or(0);
  out.fps = video->frame_rate().value_or(60.0);
  // The length probed from the file goes before the one in the metadata, which is only the
  // fallback.
  out.duration_ms = vl_media::duration_ms(*info).value_or(out.display_session.duration_ms);
  // A paused recording plays its sessions one after another: its length runs to the end of the
  // last, on the same sums that place the later sessions' files.
  if (display->sessions.size() > 1) {
    // The probe saw the first file alone. With sessions of 5000 and 3000 and a probed 5010, the
    // length becomes 8000; a sum that is not finite or is shorter changes nothing.
    double whole_ms = 0;
    for (const auto& session : display->sessions) whole_ms += session.duration_ms;
    if (std::isfinite(whole_ms) && whole_ms > out.duration_ms) out.duration_ms = whole_ms;
  }
  out.start_ms = out.display_session.process_time_start_ms;
  out.bounds_moves = bounds_changes(vl_recording::bounds_moves(*display), out.content_rect, out.start_ms,
                                    out.width, out.height);
  out.parts = vl_recording::display_parts(*display);
  auto microphone = recorder_session_media(metadata, "microphone", folder);
  auto system_audio = recorder_session_media(metadata, "systemAudio", folder);
  out.microphone_files = std::move(microphone.files);
  out.microphone_spans = std::move(microphone.spans);
  out.system_audio_files = std::move(system_audio.files);
  out.system_audio_spans = std::move(system_audio.spans);
  return out;
}

// Analyses each input session on its own, places it at the summed durations of the sessions before
// it, and joins the results into one track. An error in loading any session's events fails the
// whole read.
vl::Result<vl_engine::InputTrack, SessionError> read_input_track(const RecordingMetadata& metadata,
                                                                const std::filesystem::path& recording_folder,
                                                                const vl_project::Rect& area,
                                                                double shake_threshold) {
  const RecorderEntry* input = first_of_type(metadata, "input");
  if (!input) return vl::Err(SessionError::message("no input recorder"));
  if (input->sessions.empty()) return vl::Err(SessionError::message("input recorder has no sessions"));
  // The engine takes the area's corner moves as stored.
  std::vector<vl_engine::OriginMove> origins;
  const RecorderEntry* display = vl_recording::display_recorder(metadata);
  if (display) {
    for (const auto& m : vl_recording::bounds_moves(*display)) origins.push_back({m.time_ms, m.x, m.y});
  }
  // Every session's events are on the one process clock. The timeline plays the sessions one
  // after another as the screen's files do (each from the durations before it added up), and
  // a session's time 0 is its screen video's first frame: the input recorder may start before
  // or after it, so each session is timed by the display's session of the same index.
  std::vector<vl_engine::SessionInput> sessions;
  double recording_ms = 0;
  for (std::size_t i = 0; i < input->sessions.size(); ++i) {
    const auto& session = input->sessions[i];
    // Where the display has no session of this index, or there is no display recorder, the input
    // session's own start and duration serve instead.
    const auto& clock = display && i < display->sessions.size() ? display->sessions[i] : session;
    auto events = vl_recording::load_input_events(recording_folder, session);
    if (!events) return vl::Err(SessionError::from(vl_project::Error::from(events.error())));
    const double start_ms = clock.process_time_start_ms;
    auto moves = split_at_start(std::move(events->mouse_moves), start_ms);
    // Where the pointer rested is its place until it first moves: a track of its own, at the
    // session's start, that the spike filter cannot take out however far the first move jumps.
    if (moves.resting) {
      // Clicks and keys are left empty here because the session's main track below carries them.
      // Both tracks share the same place in the recording, and this one goes in first, without a
      // length.
      sessions.push_back({vl_engine::analyse_input({*moves.resting}, {}, {}, area, origins, start_ms, shake_threshold),
                          recording_ms, std::nullopt});
    }
    auto track = vl_engine::analyse_input(moves.during, events->mouse_clicks, events->key_strokes, area, origins,
                                          start_ms, shake_threshold);
    // A length that is not finite and positive is passed on as none, not as a number to cut or
    // place by.
    const bool known = std::isfinite(clock.duration_ms) && clock.duration_ms > 0;
    sessions.push_back({std::move(track), recording_ms, known ? std::optional(clock.duration_ms) : std::nullopt});
    recording_ms += clock.duration_ms;
  }
  return vl_engine::join_sessions(std::move(sessions));
}

// Looks at the same recorder as read_input_track, the first of type "input", but goes on after a
// failure, so one call can report several files. Without such a recorder the list is empty.
std::vector<UnreadFile> unread_input_files(const RecordingMetadata& metadata,
                                           const std::filesystem::path& recording_folder) {
  std::vector<UnreadFile> out;
  const RecorderEntry* input = first_of_type(metadata, "input");
  if (!input) return out;
  for (const auto& session : input->sessions) {
    const std::pair<const std::optional<std::string>*, const char*> files[] = {
        {&session.mouse_moves_filename, "the pointer's moves"},
        {&session.mouse_clicks_filename, "the clicks"},
        {&session.key_strokes_filename, "the keys pressed"},
    };
    for (const auto& [name, holds] : files) {
      auto events = vl_recording::load_event_file(recording_folder, *name);
      if (events) continue;
      // unread_file decides which errors are worth telling; one it gives nothing for is left out.
      if (auto unread = unread_file(events.error(), holds)) out.push_back(std::move(*unread));
    }
  }
  return out;
}

// `sources` should come from open_video on the same package, since its content area is what the
// pointer's positions are analysed against.
vl::Result<vl_engine::InputTrack, SessionError> open_input(const RecordingSources& sources,
                                                          const SessionPackage& package) {
  if (!package.recording) return vl::Err(SessionError::message("no recording"));
  return read_input_track(*package.recording, vl_project::recording_dir(package), sources.content_rect,
                          package.project.config.cursor.remove_shake_treshold);
}

}  // namespace vl_session::source
