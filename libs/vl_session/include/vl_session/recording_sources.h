#pragma once
// What the session knows of its recording's media: the screen video and its geometry and
// timing, the camera, microphone and system-audio files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_engine/input_track.h"
#include "vl_recording/metadata.h"
#include "vl_recording/session_extensions.h"
#include "vl_session/canvas_layout.h"
#include "vl_session/recorded_file_span.h"
#include "vl_session/unread_file.h"
#include "vl_session/session_error.h"
#include "vl_session/session_package.h"
#include "vl_session/video_source.h"

namespace vl_session {

struct RecordingSources {
  vl_recording::RecorderSession display_session;
  std::filesystem::path display_path;
  // The display's files of the sessions after the first, from the recording time at which each
  // session begins (the durations of the sessions before it added up).
  std::vector<source::LaterFile> later_display_files;
  std::vector<BoundsChange> bounds_moves;
  std::vector<vl_recording::Part> parts;
  std::vector<std::filesystem::path> microphone_files;
  std::vector<std::filesystem::path> system_audio_files;
  // Where each of those files lies on the recording's clock, in the same order.
  std::vector<RecordedFileSpan> microphone_spans;
  std::vector<RecordedFileSpan> system_audio_spans;
  std::vector<std::filesystem::path> camera_files;
  std::vector<source::LaterFile> later_camera_files;  // as later_display_files, for the camera
  double fps = 60.0;
  double duration_ms = 0;  // the whole recording: every session, one after another
  vl_project::Rect content_rect;  // video pixels
  double start_ms = 0;
  double camera_offset_ms = 0;  // screen media time + this = camera media time
  // A line per playlist the opening had to make from its segments (a recorder killed, or whose
  // disk filled, left it missing, empty or cut), for the user.
  std::vector<std::string> mended_playlists;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace vl_session

namespace vl_session::source {

// The recorder stores where the captured area's top-left corner moved to (process clock, the
// content rectangle's pixel space); the layout wants the area as fractions of the video from a
// recording time on. With moves, the area starts at `content_rect` at time 0 and each move
// shifts it, keeping its size; without moves there are no changes (the whole frame).
std::vector<BoundsChange> bounds_changes(const std::vector<vl_recording::BoundsMove>& moves,
                                         const vl_project::Rect& content_rect, double start_ms,
                                         std::uint32_t video_width, std::uint32_t video_height);

// Finds and probes the screen video, and gathers the camera and audio files.
vl::Result<RecordingSources, SessionError> open_video(const SessionPackage& package);

// The input event files of every input session that are there but cannot be read.
std::vector<UnreadFile> unread_input_files(const vl_recording::RecordingMetadata& metadata,
                                           const std::filesystem::path& recording_folder);

// The input track of every input session, its positions in the screen video's content.
vl::Result<vl_engine::InputTrack, SessionError> open_input(const RecordingSources& sources,
                                                          const SessionPackage& package);

}  // namespace vl_session::source
