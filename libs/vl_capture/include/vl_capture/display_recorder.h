#pragma once
// The display recorder: one rectangle of one display into H.264, one HLS output per session,
// each written by an ffmpeg of its own ("channel-1-display-<S>.m3u8" in the recording folder).
// It has no thread: the Recorder calls it directly. The program's own windows are kept out of
// capture from start to shutdown.
//
//   auto display = DisplayRecorder::start(options, plan, log);
//   display->start_session(0, folder);  ...  display->end_session();   // frames
//   display->shutdown();                                                // also on destruction

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vl_capture/capture_process.h"
#include "vl_capture/display_plan.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/recording_options.h"
#include "vl_capture/win.h"

namespace vl_capture {

// The captured rectangle in pixels: absolute on the desktop, and relative to its monitor.
struct CaptureRect {
  std::int64_t x = 0, y = 0;
  std::uint32_t width = 2, height = 2;  // even, at least 2
  std::int64_t offset_x = 0, offset_y = 0;
  friend bool operator==(const CaptureRect&, const CaptureRect&) = default;
};

// The plan's bounds times the monitor's scale, rounded; the size made even and at least 2.
CaptureRect capture_rect(const Rect& bounds, double scale, double monitor_x, double monitor_y);

// The Windows grabbers' choice: VL_WIN_CAPTURE "gdigrab" or "ddagrab" (exactly), the monitor's
// DXGI output, the once-per-output ddagrab test (`probe`, which caches its result) and
// whether ffmpeg lists gdigrab.
[[nodiscard]] vl::Result<CaptureBackend, RecordingError> choose_windows_backend(
    const std::optional<std::string>& variable, std::optional<std::uint32_t> dxgi_output,
    const std::function<bool(std::uint32_t)>& probe, bool has_gdigrab);

// The process-wide ddagrab test results by output. `run` tests an output not tested yet;
// `logged` is told of every new result. False results are kept too.
class DdagrabProbes {
 public:
  bool result(std::uint32_t output, const std::function<bool()>& run, const std::function<void(bool)>& logged);

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, bool> results_;
};

// This system's choice: VL_WIN_CAPTURE "lavfi" gives the test pattern; otherwise the X screen
// of `x_display`, when ffmpeg lists x11grab.
[[nodiscard]] vl::Result<CaptureBackend, RecordingError> choose_linux_backend(const std::optional<std::string>& variable,
                                                                              const std::optional<std::string>& x_display,
                                                                              bool has_x11grab);

// The input arguments of one session's ffmpeg for each grabber.
std::vector<std::string> display_input_args(const CaptureBackend& backend, std::uint32_t fps, const CaptureRect& r);

// The whole argument list of session S (input, a scale when the capture size differs from the
// plan's picture size, encoder and HLS output).
std::vector<std::string> display_session_args(const CaptureBackend& backend, const DisplayPlan& plan,
                                              const CaptureRect& r, std::uint32_t fps, double quality,
                                              std::string_view encoder, std::uint64_t session);

// What one session's video holds: its frames, and the process time (ms) at which it ends (its
// first picture plus the video's length). Pictures keep their grab times, so the frames are
// about, not exactly, the frame rate times the length. `cut_short`: the capture ended by
// itself (it died, or hung and was ended), so the video stops before the session does.
struct SessionVideo {
  std::uint64_t frames = 0;
  double end_ms = 0;
  bool cut_short = false;
  friend bool operator==(const SessionVideo&, const SessionVideo&) = default;
};

class DisplayRecorder final {
 public:
  [[nodiscard]] static vl::Result<DisplayRecorder, RecordingError> start(const RecordingOptions& options,
                                                                         const DisplayPlan& plan, RecordingLog log);
  // With the monitors given (tests, or a caller that has just listed them).
  [[nodiscard]] static vl::Result<DisplayRecorder, RecordingError> start(const RecordingOptions& options,
                                                                         const DisplayPlan& plan, RecordingLog log,
                                                                         const std::vector<win::MonitorInfo>& monitors);
  DisplayRecorder(DisplayRecorder&&) noexcept;
  DisplayRecorder& operator=(DisplayRecorder&&) noexcept;
  ~DisplayRecorder();

  // Starts the session's ffmpeg and waits (at most 10 s) for its first picture; returns the
  // process time (ms) at which that picture was grabbed, the video's time 0.
  [[nodiscard]] vl::Result<double, RecordingError> start_session(std::uint64_t session,
                                                                 const std::filesystem::path& folder);
  // Stops the session's ffmpeg (it ends within a frame or so) and says what the video holds;
  // nothing (zeros) without a session. The video does not run past `asked_ms` (process ms,
  // now when not given): what an ffmpeg that could act on the end only late grabbed after it
  // is cut off.
  [[nodiscard]] vl::Result<SessionVideo, RecordingError> end_session(std::optional<double> asked_ms = std::nullopt);
  void shutdown();

  // Nothing while the session's ffmpeg runs or no session runs; how it ended when it ended
  // by itself (see CaptureProcess::ended).
  std::optional<std::string> ended();
  // The display text of the last failed session end.
  std::optional<std::string> last_error() const;
  // Whether the session's ffmpeg has waited on its disk for long (as ended() saw it): the disk is
  // not keeping up, and the capture goes on.
  bool disk_lags() const;
  const CaptureBackend& backend() const;
  const CaptureRect& capture() const;
  // The windows kept out of capture now.
  std::vector<std::uint32_t> hidden_windows() const;

 private:
  struct State;
  explicit DisplayRecorder(std::unique_ptr<State> s);
  std::unique_ptr<State> state_;
};

}  // namespace vl_capture
