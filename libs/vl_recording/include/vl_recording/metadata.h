#pragma once
// A recording folder's metadata.json as the editor reads it: the recorders that ran, the files
// each wrote per session and the timing of every session. Every record keeps the keys it does
// not name in `extra`.

#include "vl_core/result.h"
#include "vl_recording/file_error.h"
#include "vl_json/record.h"
#include "vl_recording/geometry_records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vl_recording {

// One stretch of the recording between a start or resume and the next pause or finish. Times
// are milliseconds: process times on the recording process's clock, unix times since 1970.
struct Session {
  double duration_ms = 0;
  double process_time_start_ms = 0;
  double process_time_end_ms = 0;
  double unix_start_ms = 0;
  double unix_end_ms = 0;
  vl_json::Object extra;
  friend bool operator==(const Session&, const Session&) = default;
};

// One session of one recorder, with the files it wrote.
struct RecorderSession {
  double duration_ms = 0;
  double process_time_start_ms = 0;
  double process_time_end_ms = 0;
  double unix_start_ms = 0;
  double unix_end_ms = 0;
  std::optional<std::string> output_filename;       // display, camera, audio
  std::optional<Rect> bounds;                       // display: the captured area
  std::optional<double> display_refresh_rate;       // display
  std::optional<double> recording_scale;            // display
  std::optional<std::string> key_strokes_filename;  // input
  std::optional<std::string> mouse_clicks_filename;
  std::optional<std::string> mouse_moves_filename;
  vl_json::Object extra;
  friend bool operator==(const RecorderSession&, const RecorderSession&) = default;
};

struct RecorderEntry {
  std::string id;    // "channel-1-display"
  std::string type;  // "cursor", "input", "display", "microphone", "systemAudio", "camera"
  vl_json::Object configuration;
  std::vector<RecorderSession> sessions;
  std::optional<std::string> cursor_images_folder;  // cursor recorder only
  std::optional<std::string> cursors_info_file;     // cursor recorder only
  vl_json::Object extra;
  friend bool operator==(const RecorderEntry&, const RecorderEntry&) = default;
};

struct RecordingMetadata {
  std::optional<std::string> log_filename;
  std::optional<std::string> recorder_version;  // "zavodaroziveVersion"
  std::vector<RecorderEntry> recorders;
  std::vector<Session> sessions;
  std::optional<std::string> state;  // "partial" while recording, "complete" when finished
  vl_json::Object extra;
  friend bool operator==(const RecordingMetadata&, const RecordingMetadata&) = default;
};

}  // namespace vl_recording

namespace vl_json {

namespace detail {
// The five timing keys that a top-level session and a recorder session share, in this order.
// Recorders before 0.1.73 wrote a time that was not finite as null: such a time reads as 0, so
// that every recording that was written opens again.
template <class S>
constexpr auto session_timing_fields() {
  return vl_json::Fields{required("durationMs", &S::duration_ms).null_as_default(),
                    required("processTimeStartMs", &S::process_time_start_ms).null_as_default(),
                    required("processTimeEndMs", &S::process_time_end_ms).null_as_default(),
                    required("unixStartMs", &S::unix_start_ms).null_as_default(),
                    required("unixEndMs", &S::unix_end_ms).null_as_default()};
}
}  // namespace detail

template <>
struct RecordSpec<vl_recording::Session> {
  static constexpr std::string_view name = "Session";
  static constexpr auto extra = &vl_recording::Session::extra;
  static constexpr auto fields = detail::session_timing_fields<vl_recording::Session>();
};

template <>
struct RecordSpec<vl_recording::RecorderSession> {
  using S = vl_recording::RecorderSession;
  static constexpr std::string_view name = "RecorderSession";
  static constexpr auto extra = &S::extra;
  static constexpr auto fields = vl_json::join(
      detail::session_timing_fields<S>(),
      vl_json::Fields{
          optional("outputFilename", &S::output_filename).omitted_when_absent(),
          optional("bounds", &S::bounds).omitted_when_absent(),
          optional("displayRefreshRate", &S::display_refresh_rate).omitted_when_absent(),
          optional("recordingScale", &S::recording_scale).omitted_when_absent(),
          optional("keyStrokesFilename", &S::key_strokes_filename).omitted_when_absent(),
          optional("mouseClicksFilename", &S::mouse_clicks_filename).omitted_when_absent(),
          optional("mouseMovesFilename", &S::mouse_moves_filename).omitted_when_absent(),
      });
};

template <>
struct RecordSpec<vl_recording::RecorderEntry> {
  using R = vl_recording::RecorderEntry;
  static constexpr std::string_view name = "Recorder";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &R::id),
      required("type", &R::type),
      defaulted("configuration", &R::configuration, [] { return Object(); }),
      defaulted("sessions", &R::sessions, [] { return std::vector<vl_recording::RecorderSession>(); }),
      optional("cursorImagesFolder", &R::cursor_images_folder).omitted_when_absent(),
      optional("cursorsInfoFile", &R::cursors_info_file).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_recording::RecordingMetadata> {
  using M = vl_recording::RecordingMetadata;
  static constexpr std::string_view name = "RecordingMetadata";
  static constexpr auto extra = &M::extra;
  static constexpr auto fields = vl_json::Fields{
      optional("logFilename", &M::log_filename).omitted_when_absent(),
      optional("zavodaroziveVersion", &M::recorder_version).omitted_when_absent(),
      required("recorders", &M::recorders),
      defaulted("sessions", &M::sessions, [] { return std::vector<vl_recording::Session>(); }),
      optional("state", &M::state).omitted_when_absent(),
  };
};

}  // namespace vl_json

namespace vl_recording {

// Reads metadata.json's one top-level object from the reader's position and stops after its
// closing brace. Failures carry the line and column where reading stopped (for a missing key,
// the end of the object that lacks it).
vl::Result<RecordingMetadata, vl_json::Error> read_recording_metadata(vl_json::TextReader& reader);
// The members of one "recorders" entry; the reader stands just inside its opening brace and
// the caller consumes the closing brace (and places a failure without a position there).
vl::Result<RecorderEntry, vl_json::Error> read_recorder_entry(vl_json::TextReader& reader);

// The type that marks the display recorder, and the recorder whose configuration holds the
// program's extension keys: the first "display" entry, else the first "window" entry.
inline constexpr std::string_view kDisplayRecorderType = "display";
inline constexpr std::string_view kWindowRecorderType = "window";
const RecorderEntry* display_recorder(const RecordingMetadata& metadata);

}  // namespace vl_recording

namespace vl_recording {

// The metadata.json of a recording folder; only whitespace may follow its object. Io and Json
// errors carry the path of metadata.json.
vl::Result<RecordingMetadata, FileError> load_recording_metadata(const std::filesystem::path& folder);

}  // namespace vl_recording
