/*
 * Connects the concrete recorders to the part interfaces through which the Recorder's session code
 * drives them. system_recorder_parts() returns a table of functions: those that start a recorder
 * pass the result through wrap(), which puts it in its adapter or hands the error on, except for
 * the camera reader, which is returned as it is. Each adapter owns its recorder by value and
 * mostly forwards calls. The audio adapters send session calls to the recorder's writer but stop()
 * to the whole recorder, and the camera adapter converts process-clock milliseconds to steady
 * clock time points.
 */
#include "vl_capture/recorder_parts.h"

#include "vl_capture/audio_recorders.h"
#include "vl_capture/camera_repeater.h"
#include "vl_capture/cursor_recorder.h"
#include "vl_capture/disk_room.h"
#include "vl_capture/discover.h"
#include "vl_capture/display_recorder.h"
#include "vl_capture/input_recorder.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture {
namespace {

using Done = vl::Result<void, RecordingError>;

// The number start_session() returns is the process time of the first picture in ms. The session
// code takes it, capped at the current time, as time 0 of the session's files, so it has to be on
// the same clock as process_time_ms.
class SystemDisplay final : public DisplayPart {
 public:
  explicit SystemDisplay(DisplayRecorder r) : r_(std::move(r)) {}
  vl::Result<double, RecordingError> start_session(std::uint64_t session, const std::filesystem::path& folder) override {
    return r_.start_session(session, folder);
  }
  // When the returned video has frames and a finite end_ms, that end replaces asked_ms as the
  // session's end, and the audio and camera are then ended at it.
  vl::Result<SessionVideo, RecordingError> end_session(double asked_ms) override { return r_.end_session(asked_ms); }
  void shutdown() override { r_.shutdown(); }
  // This must still answer after shutdown(): Recorder::finish() reads it once the recorders are
  // stopped, and an error there fails the finish.
  std::optional<std::string> last_error() const override { return r_.last_error(); }
  std::optional<std::string> ended() override { return r_.ended(); }
  bool disk_lags() const override { return r_.disk_lags(); }

 private:
  DisplayRecorder r_;
};

class SystemInput final : public InputPart {
 public:
  explicit SystemInput(InputRecorder r) : r_(std::move(r)) {}
  Done start_session(std::uint64_t session, const std::filesystem::path& folder) override {
    return r_.start_session(session, folder);
  }
  Done end_session() override { return r_.end_session(); }
  void stop() override { r_.stop(); }
  // The sink has the type the cursor factory takes as its last argument, so an input recorder
  // started first can supply it to the cursor recorder. When recording stops, the cursor is
  // stopped before the input.
  std::function<void(const std::string&)> cursor_id_sink() const override { return r_.cursor_id_sink(); }

 private:
  InputRecorder r_;
};

// There are no session calls here: the cursor recorder gets its folder when it is started and runs
// on across sessions until stop().
class SystemCursor final : public CursorPart {
 public:
  explicit SystemCursor(CursorRecorder r) : r_(std::move(r)) {}
  void stop() override { r_.stop(); }

 private:
  CursorRecorder r_;
};

// A session takes two steps to start. start_session() names the file before the display has
// delivered a picture, and begin_session() gives the start time once it is known: with a first
// picture at 5000 ms, the file's time 0 is 5000.
class SystemMicrophone final : public AudioPart {
 public:
  explicit SystemMicrophone(MicrophoneRecorder r) : r_(std::move(r)) {}
  Done start_session(const std::filesystem::path& file) override { return r_.writer().start_session(file); }
  Done begin_session(double start_ms) override { return r_.writer().begin_session(start_ms); }
  // This returns a reply to wait on instead of blocking. The session code calls failure()
  // repeatedly during that wait, so failure() has to work while an end is pending.
  PendingReply<void> end_session(double end_ms) override { return r_.writer().ask_end_session(end_ms); }
  void stop() override { r_.stop(); }
  std::optional<std::string> device_id() const override { return r_.id(); }
  float input_level() const override { return r_.input_level(); }
  std::optional<std::string> failure() override { return r_.writer().failure(); }
  bool disk_lags() const override { return r_.writer().disk_lags(); }

 private:
  MicrophoneRecorder r_;
};

// This differs from the microphone in two ways: it has no device id to report, and it leaves
// input_level() to the base class, as Recorder::microphone_level() reads only the microphone part.
class SystemLoopback final : public AudioPart {
 public:
  explicit SystemLoopback(SystemAudioRecorder r) : r_(std::move(r)) {}
  Done start_session(const std::filesystem::path& file) override { return r_.writer->start_session(file); }
  Done begin_session(double start_ms) override { return r_.writer->begin_session(start_ms); }
  PendingReply<void> end_session(double end_ms) override { return r_.writer->ask_end_session(end_ms); }
  void stop() override { r_.stop(); }
  std::optional<std::string> device_id() const override { return std::nullopt; }
  std::optional<std::string> failure() override { return r_.writer->failure(); }
  bool disk_lags() const override { return r_.writer->disk_lags(); }

 private:
  SystemAudioRecorder r_;
};

// A time on the process clock (ms) as a steady clock's time point.
std::chrono::steady_clock::time_point process_instant(double ms) {
  // The cast is needed because fractional milliseconds do not convert implicitly to the clock's
  // integer ticks. For example, 1500.25 becomes process_start() plus 1.50025 s; anything finer
  // than a tick is dropped.
  return process_start() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double, std::milli>(ms));
}

class SystemCamera final : public CameraPart {
 public:
  explicit SystemCamera(CameraRepeater r) : r_(std::move(r)) {}
  Done start_session(std::uint64_t session, const std::filesystem::path& folder, double start_ms) override {
    return r_.start_session(session, folder, process_instant(start_ms));
  }
  void hold_session() override { r_.hold_session(); }
  vl::Result<std::uint64_t, RecordingError> end_session(double end_ms) override {
    return r_.end_session(process_instant(end_ms));
  }
  void stop() override { r_.stop(); }
  std::uint64_t frames_received() const override {
    const auto& camera = r_.camera();
    // Either the camera or its slot may be absent, and the count is then 0 rather than an error.
    return camera && camera->slot() ? camera->slot()->frames_received() : 0;
  }
  std::optional<std::string> failure() override { return r_.failure(); }
  bool disk_lags() const override { return r_.disk_lags(); }

 private:
  CameraRepeater r_;
};

// Wraps a started recorder in its part, or passes its error on.
template <class Part, class Adapter, class R>
Started<Part> wrap(vl::Result<R, RecordingError> started) {
  if (!started) return vl::Err(std::move(started).error());
  // The adapter is destroyed through the Part pointer, so every Part needs a virtual destructor.
  // The conversion to that pointer is written out, which leaves only the step into Started<Part>
  // to the return.
  return std::unique_ptr<Part>(std::make_unique<Adapter>(std::move(*started)));
}

}  // namespace

// None of the functions captures anything, so the table carries no state and can be copied freely.
// The session code calls both clock functions without checking that they are set, but tests
// free_bytes first.
RecorderParts system_recorder_parts() {
  RecorderParts p;
  p.sources = [] {
    DiscoveredSources s;
    s.displays = discover::list_displays();
    s.windows = win::list_windows(true);  // minimised windows cannot be recorded
    return s;
  };
  p.input = [](RecordingLog log, bool keys) {
    return wrap<InputPart, SystemInput>(InputRecorder::start(std::move(log), keys));
  };
  p.cursor = [](const std::filesystem::path& folder, RecordingLog log, std::function<void(const std::string&)> sink) {
    return wrap<CursorPart, SystemCursor>(CursorRecorder::start(folder, std::move(log), std::move(sink)));
  };
  // Success does not mean the requested device opened, since MicrophoneRecorder::start() may have
  // fallen back to the default; device_id() tells which one is in use.
  p.microphone = [](const std::string& device, RecordingLog log) {
    return wrap<AudioPart, SystemMicrophone>(MicrophoneRecorder::start(device, std::move(log)));
  };
  p.system_audio = [](RecordingLog log) {
    return wrap<AudioPart, SystemLoopback>(SystemAudioRecorder::start(std::move(log)));
  };
  // The reader gets no adapter because camera_repeater below takes the CameraRecorder itself, by
  // shared pointer.
  p.camera = [](const std::string& device, RecordingLog log) { return CameraRecorder::start(device, std::move(log)); };
  p.camera_repeater = [](std::shared_ptr<CameraRecorder> camera, std::uint64_t channel, double quality,
                         RecordingLog log) {
    return wrap<CameraPart, SystemCamera>(CameraRepeater::start(std::move(camera), channel, quality, std::move(log)));
  };
  p.display = [](const RecordingOptions& options, const DisplayPlan& plan, RecordingLog log) {
    return wrap<DisplayPart, SystemDisplay>(DisplayRecorder::start(options, plan, std::move(log)));
  };
  // SystemCamera turns session times into time points by adding them to process_start(), so this
  // clock must count from that same instant.
  p.process_time_ms = [] { return process_time_ms(); };
  p.unix_time_ms = [] { return unix_time_ms(); };
  // An empty result means the free room is unknown; give_room_to_recorders() then acts as it does
  // on a nearly full disk and shrinks the reserve at once.
  p.free_bytes = [](const std::filesystem::path& folder) { return vl_capture::free_bytes(folder); };
  return p;
}

}  // namespace vl_capture
