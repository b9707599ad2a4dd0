#pragma once
// The recorders of one recording as the Recorder drives them, and how it starts each of them.
//
// The Recorder only starts, opens and closes sessions and stops; it never looks inside a
// recorder. Each kind of recorder is seen through one small interface here, implemented over
// the real recorders by system_recorder_parts(), so tests can give recorders of their own
// (for failures no real device produces on demand) while the Recorder's own rules stay real.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vl_capture/camera_recorder.h"
#include "vl_capture/command_channel.h"
#include "vl_capture/display_plan.h"
#include "vl_capture/display_recorder.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/recording_options.h"
#include "vl_capture/sources.h"
#include "vl_core/result.h"
#include "vl_capture/recording_error.h"

namespace vl_capture {

template <class T>
using Started = vl::Result<std::unique_ptr<T>, RecordingError>;

// The display: called directly, one capture per session.
class DisplayPart {
 public:
  virtual ~DisplayPart() = default;
  // Returns once the capture has its first picture: the process time (ms) of that picture.
  [[nodiscard]] virtual vl::Result<double, RecordingError> start_session(std::uint64_t session,
                                                                         const std::filesystem::path& folder) = 0;
  // The frames of the ended session and where its video ends; `asked_ms` is the process time
  // (ms) at which the session was asked to end, which its video does not run past.
  [[nodiscard]] virtual vl::Result<SessionVideo, RecordingError> end_session(double asked_ms) = 0;
  // Stops a capture still running and gives the program's windows back to capture.
  virtual void shutdown() = 0;
  // The display text of the last capture that ended with an error.
  virtual std::optional<std::string> last_error() const = 0;
  // How the session's capture ended when it ended by itself; nothing while it runs.
  virtual std::optional<std::string> ended() { return std::nullopt; }
  // Whether its ffmpeg has waited on the disk for long (it is slow, not hung).
  virtual bool disk_lags() const { return false; }
};

// The keyboard and mouse events of each session.
class InputPart {
 public:
  virtual ~InputPart() = default;
  [[nodiscard]] virtual vl::Result<void, RecordingError> start_session(std::uint64_t session,
                                                                       const std::filesystem::path& folder) = 0;
  [[nodiscard]] virtual vl::Result<void, RecordingError> end_session() = 0;
  virtual void stop() = 0;
  // Where the cursor recorder sends the id of the cursor now shown.
  virtual std::function<void(const std::string&)> cursor_id_sink() const = 0;
};

// The pointer images: no sessions, only a stop.
class CursorPart {
 public:
  virtual ~CursorPart() = default;
  virtual void stop() = 0;
};

// The microphone or the system audio: one audio file per session.
class AudioPart {
 public:
  virtual ~AudioPart() = default;
  // Opens the file; the samples wait for begin_session to place them.
  [[nodiscard]] virtual vl::Result<void, RecordingError> start_session(const std::filesystem::path& file) = 0;
  // The file's time 0 is `start_ms` on the process clock: earlier samples are dropped, and
  // silence stands in for samples not yet captured.
  [[nodiscard]] virtual vl::Result<void, RecordingError> begin_session(double start_ms) = 0;
  // Ends the file at `end_ms` on the process clock. The writer is told at once, and waiting on
  // the answer waits for the finished file: every audio file is told its end before any is
  // waited for, as a writer holds back only its newest samples (see AudioWriter) and would
  // pass on those captured past the end while another file finishes.
  [[nodiscard]] virtual PendingReply<void> end_session(double end_ms) = 0;
  // The capture stream first, then the writer.
  virtual void stop() = 0;
  // The device the stream opened (the microphone's id); nothing for the system audio.
  virtual std::optional<std::string> device_id() const = 0;
  // The peak amplitude of the latest captured buffer (1 = full scale); 0 before the first.
  virtual float input_level() const { return 0; }
  // Why the session's file stopped taking samples (its ffmpeg ended); nothing while it does.
  virtual std::optional<std::string> failure() { return std::nullopt; }
  // Whether its ffmpeg has waited on the disk for long (it is slow, not hung).
  virtual bool disk_lags() const { return false; }
};

// The camera video of each session, re-encoded from the shared camera reader. Its video runs
// from `start_ms` to `end_ms` on the process clock, the session's own start and end, whenever
// the calls come.
class CameraPart {
 public:
  virtual ~CameraPart() = default;
  [[nodiscard]] virtual vl::Result<void, RecordingError> start_session(std::uint64_t session,
                                                                       const std::filesystem::path& folder,
                                                                       double start_ms) = 0;
  // The session is ending: the video takes no more pictures as time passes, until end_session
  // says where it ends.
  virtual void hold_session() {}
  [[nodiscard]] virtual vl::Result<std::uint64_t, RecordingError> end_session(double end_ms) = 0;
  virtual void stop() = 0;
  // Pictures the camera reader has delivered so far.
  virtual std::uint64_t frames_received() const = 0;
  // Why the session's video stopped taking pictures (its ffmpeg ended, or the camera's capture
  // did); nothing while it does.
  virtual std::optional<std::string> failure() { return std::nullopt; }
  // Whether its encoder has waited on the disk for long (it is slow, not hung).
  virtual bool disk_lags() const { return false; }
};

// How Recorder::start finds the displays and windows, starts each recorder and reads the clocks.
struct RecorderParts {
  std::function<DiscoveredSources()> sources;
  std::function<Started<InputPart>(RecordingLog log, bool capture_keystrokes)> input;
  std::function<Started<CursorPart>(const std::filesystem::path& folder, RecordingLog log,
                                    std::function<void(const std::string&)> cursor_id_sink)>
      cursor;
  std::function<Started<AudioPart>(const std::string& device, RecordingLog log)> microphone;
  std::function<Started<AudioPart>(RecordingLog log)> system_audio;
  std::function<vl::Result<std::shared_ptr<CameraRecorder>, RecordingError>(const std::string& device,
                                                                             RecordingLog log)>
      camera;
  std::function<Started<CameraPart>(std::shared_ptr<CameraRecorder> camera, std::uint64_t channel, double quality,
                                    RecordingLog log)>
      camera_repeater;
  std::function<Started<DisplayPart>(const RecordingOptions& options, const DisplayPlan& plan, RecordingLog log)>
      display;
  std::function<double()> process_time_ms;  // the process clock, ms
  std::function<double()> unix_time_ms;     // the wall clock, ms since 1970
  // The bytes still free where the recording is written (free_bytes); tests give smaller disks.
  std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)> free_bytes;
};

// The displays and windows of the X server, the real recorders and the real clocks.
RecorderParts system_recorder_parts();

}  // namespace vl_capture
