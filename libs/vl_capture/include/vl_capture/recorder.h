#pragma once
// The Recorder: one recording from start to finish or cancel.
//
// A recording is a run of sessions: pausing ends the running session in every recorder and
// resuming starts the next, each with its own files numbered by the session index S (0, 1,
// ...). The Recorder has no thread: its operations run on the caller's thread and block until
// every recorder has answered. metadata.json says "partial" after the start and after every
// session end, "complete" after finish.
//
//   auto rec = Recorder::start(options, bubble_camera);   // session 0 runs
//   rec->end_session();  rec->start_session();            // pause, resume
//   rec->add_marker();
//   auto done = Recorder::finish(std::move(*rec));        // the metadata written
//
// Channels, the n of the "channel-n-kind" names: 0 input and cursor, 1 display, then 2 and up
// for the microphone, the system audio and the camera, in this order, each when present.
// A Recorder released without finish or cancel ends its session and stops its recorders; the
// folder stays with the "partial" metadata. From the start to the end of a recording its folder
// holds the room its finish needs (FinishReserve), so a disk another program fills cannot take it.
// The start's disk work comes first and can be had on its own (RecordingFolder), so that a
// program with a window does it off its interface thread while its countdown runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vl_capture/camera_recorder.h"
#include "vl_capture/display_plan.h"
#include "vl_capture/finish_reserve.h"
#include "vl_capture/kept_tracks.h"
#include "vl_capture/recorder_parts.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/recording_options.h"
#include "vl_core/result.h"
#include "vl_recording/metadata.h"
#include "vl_capture/recording_error.h"
#include "vl_recording/metadata/recording_info.h"

namespace vl_capture {

using vl_recording::AudioChannel;
using vl_recording::CameraChannel;
using vl_recording::RecordingInfo;
using vl_recording::SessionSpan;

namespace detail {
struct RecorderState;
}

struct RecorderStatus {
  enum class State { Recording, Paused, Failed, Finished, Cancelled };
  State state = State::Paused;
  std::string message;  // Failed: the text of the error

  static RecorderStatus failed(std::string message) { return {State::Failed, std::move(message)}; }
  friend bool operator==(const RecorderStatus&, const RecorderStatus&) = default;
};

// Why a recording has to end before the user ends it. Either way what was written is whole and
// finish makes it a recording that can be opened.
struct RecordingStop {
  enum class Cause { DiskFull, RecorderFailed };
  Cause cause = Cause::DiskFull;
  std::string recorder;  // RecorderFailed: "display", "microphone", "system audio" or "camera"
  std::string reason;    // RecorderFailed: how its ffmpeg ended, with the last line it logged
  friend bool operator==(const RecordingStop&, const RecordingStop&) = default;
};

// What finish hands back: the metadata written, the error of a recorder that could not end the
// last session cleanly, and what the folder holds of each track (kept_tracks). The folder is
// complete all the same and can be opened.
struct FinishedRecording {
  vl_recording::RecordingMetadata metadata;
  std::optional<RecordingError> warning;
  std::vector<KeptTrack> tracks;
  // A recorder that had failed by the end (its ffmpeg ended, or was found not running while the
  // session ended, as during a Stop in a hang); the recording keeps what it wrote.
  std::optional<RecordingStop> failed;
};

// The steps of finish, in their order, each told as it begins: the screen's video ends, then
// the sound's files, the camera's, the recorders stop, and the folder's files are written and
// read back. A recording without a sound or a camera skips their steps.
enum class FinishStep : std::uint8_t { Screen, Sound, Camera, Stopping, Files };

class Recorder;

// The part of a recording's start that is the disk's alone: the folder made ready (missing or
// empty, else OutputExists), its log open and the finish's room held. A stalled disk holds it
// for as long as it stalls; nothing of it waits on a device or another program.
class RecordingFolder final {
 public:
  [[nodiscard]] static vl::Result<RecordingFolder, RecordingError> prepare(const std::filesystem::path& dir);
  // The start will not come: the log is closed and the folder removed.
  static void discard(RecordingFolder folder);

  RecordingFolder(RecordingFolder&&) noexcept;
  RecordingFolder& operator=(RecordingFolder&&) noexcept;
  ~RecordingFolder();  // the folder stays as it is

  const std::filesystem::path& dir() const { return dir_; }

 private:
  friend class Recorder;
  RecordingFolder(std::filesystem::path dir, RecordingLog log, FinishReserve reserve);
  std::filesystem::path dir_;
  std::optional<RecordingLog> log_;
  std::optional<FinishReserve> reserve_;
};

class Recorder final {
 public:
  // `camera`: a camera reader the caller opened already (the camera bubble's); used when it is
  // the chosen camera, released otherwise.
  [[nodiscard]] static vl::Result<Recorder, RecordingError> start(RecordingOptions options,
                                                                  std::shared_ptr<CameraRecorder> camera);
  [[nodiscard]] static vl::Result<Recorder, RecordingError> start(RecordingOptions options,
                                                                  std::shared_ptr<CameraRecorder> camera,
                                                                  RecorderParts parts);
  // The rest of the start, in a folder prepared for `options.output_dir`; a failure removes it.
  [[nodiscard]] static vl::Result<Recorder, RecordingError> start(RecordingFolder folder, RecordingOptions options,
                                                                  std::shared_ptr<CameraRecorder> camera,
                                                                  RecorderParts parts);

  Recorder(Recorder&&) noexcept;
  Recorder& operator=(Recorder&&) noexcept;
  ~Recorder();

  // Starts session S, S being the number of finished sessions. On a failure the recorders told
  // before the failing one keep their session open; status and session stay as they were.
  [[nodiscard]] vl::Result<void, RecordingError> start_session();
  // Ends the running session in every recorder, even after one fails; records the session and
  // rewrites the metadata; returns the first failure (the status becomes Failed with it).
  // Nothing happens without a running session.
  [[nodiscard]] vl::Result<void, RecordingError> end_session();
  // Stops every recorder and waits for its threads; a second call stops nothing.
  void stop_recorders();

  // A chapter marker at the recorded time so far (paused time does not count).
  void add_marker();
  std::vector<double> markers() const;
  // Failed with the display's last capture error while there is one, else the stored state.
  RecorderStatus status() const;

  // `told` is called with each step of a later finish as it begins, on the thread that runs it.
  void on_finish_step(std::function<void(FinishStep)> told);

  // Ends the session, stops everything and removes the recording folder. Never fails.
  static void cancel(Recorder recorder);
  // Ends a running session, stops everything and writes the metadata "complete". Fails with the
  // metadata writer's error, else with Capture when a display capture ended with an error.
  [[nodiscard]] static vl::Result<FinishedRecording, RecordingError> finish(Recorder recorder);

  // Looks at the recording: at every call whether the disk of its folder still has the room to
  // finish it (room_to_finish, for the most it has written in a second so far, measured over a
  // second at least; short of it, the room held from the start goes to the recorders' last
  // writes at once), and every quarter of a second (a call in between says what the last of
  // those looks found) whether a recorder's ffmpeg, or the camera's capture, has ended by
  // itself or does not run (see process_liveness.h; such a one is then ended). A recorder that is
  // only slow, or waits on its disk, runs on. A stop it names should be finished at once; a
  // failed recorder is named again at every later look.
  std::optional<RecordingStop> watch();
  // Whether a recorder's ffmpeg has waited on its disk for long, as the last watch() saw it: the
  // disk is not keeping up, and the recording goes on.
  bool disk_lags() const;

  // The process-clock start (ms) of the session that runs now; none while paused or stopped.
  std::optional<double> running_session_start_ms() const;
  // The microphone's latest input level (linear peak amplitude, 1 = full scale; a value that is
  // not finite reads 0); none without a microphone recorder.
  std::optional<float> microphone_level() const;

  const RecordingOptions& options() const;
  const DisplayPlan& plan() const;
  const RecordingInfo& info() const;

 private:
  explicit Recorder(std::unique_ptr<detail::RecorderState> state);
  void release();
  std::unique_ptr<detail::RecorderState> s_;
};

}  // namespace vl_capture
