#pragma once
// The recording controls' rules without drawing: what a frame decides from the phase, the
// clicks and keys and the Recorder's status; the bar's measures, the timer and the meter.

#include "ui/interact.h"
#include "vl_capture/recorder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::recorder::controls {

enum class PhaseKind : std::uint8_t { Countdown, Recording, Finishing };

// What one frame saw: the countdown's state, the status and the bar's clicks and keys.
struct FrameInput {
  PhaseKind phase = PhaseKind::Countdown;
  std::uint64_t total_ms = 0;      // Countdown
  std::uint64_t remaining_ms = 0;  // Countdown; 0 once the deadline passed
  bool camera_starting = false;
  bool disk_waiting = false;  // Countdown over, the start's folder still waits on the disk
  vl_capture::RecorderStatus status;  // Recording
  bool escape = false;
  bool cancel_clicked = false;  // the countdown's Cancel
  bool finish_clicked = false, pause_clicked = false, marker_clicked = false, restart_clicked = false,
       delete_clicked = false;
};

enum class PauseCall : std::uint8_t { None, StartSession, EndSession };

// What the frame does, in this order: the pause call and the marker at once, then the step.
enum class Step : std::uint8_t {
  Continue,
  Launch,          // start the Recorder now
  Cancel,          // Stopped without a message (countdown cancelled)
  StatusFailed,    // Stopped with the status's message
  Delete,          // Recorder::cancel, then Stopped without a message
  StartOver,       // Recorder::cancel, folder removed, a 3 s countdown
  Finish,          // the hand-off
};

struct Decision {
  PauseCall pause = PauseCall::None;
  bool add_marker = false;
  Step step = Step::Continue;
  friend bool operator==(const Decision&, const Decision&) = default;
};

// The pause button's call for a click in this status: resume when paused, pause when recording.
PauseCall pause_call(vl_capture::RecorderStatus::State status, bool clicked);
// Whether the bar shows the paused look: the call of a click still waiting for its frame is
// shown already, so the look changes on the click and not after the recorders answered.
bool shows_paused(vl_capture::RecorderStatus::State status, PauseCall waiting);

// The countdown bar shows while time is left of a countdown that is on, or the camera start
// has not answered.
bool countdown_shown(std::uint64_t total_ms, std::uint64_t remaining_ms, bool camera_starting);
// Delete over start over over Escape and finish; pause and marker act at once.
Decision decide(const FrameInput& in);

// "{minutes}:{seconds:02}", the minutes not wrapped at 60.
std::string timer_text(std::uint64_t seconds);
// Why a recording ended by itself, as a sentence's start: "The disk is full", "The microphone
// recorder failed (ffmpeg exited with exit code: 1: ... No space left on device)".
std::string stop_cause(const vl_capture::RecordingStop& stop);

// The bar is drawn again this often, with or without a microphone: the recording's watch looks
// at every frame and the timer moves on. The meter takes a level at most this often, so each
// frame shows a new one and no frame is drawn for the meter alone (a frame of the whole window
// costs far more than the meter's change is worth at a higher rate).
inline constexpr std::chrono::milliseconds kBarRepaintEvery{100};
inline constexpr std::chrono::milliseconds kLevelEvery{90};

// The countdown's bar once it is over and the start's folder still waits on the disk, with its
// Cancel; shown when the wait has lasted this long past the countdown, so that a disk that
// answers shows nothing of it.
inline constexpr std::string_view kStartWaitsText = "Waiting for the disk\u2026";
inline constexpr std::chrono::milliseconds kStartWaitShownAfter{300};

// The line above the bar while a recorder's ffmpeg waits on the disk for long.
inline constexpr std::string_view kDiskLagsLine = "The disk is not keeping up: the recording goes on";
// The notice of a recording so ended and kept, stopped at `seconds` on the timer with `kept_ms`
// of recorded time in the project (the whole seconds kept where they are more: a video that
// ends after the moment asked is not told as stopped before it): "<cause>: the recording
// stopped at 0:12 and was kept", or,
// where the project holds half a second or more less than the timer showed (a recorder that
// died before the look that noticed it), "<cause>: the recording stopped at 0:05 and its first
// 4.0 s were kept" (the kept time to the nearest tenth).
std::string kept_notice(const std::string& cause, std::uint64_t seconds, double kept_ms);
// The whole notice of a recording that ended by itself, from what the finish found of each of
// its tracks. Where every track holds the recording's `kept_ms` (within half a second), the
// recording is told as one: kept_notice. Otherwise no "was kept" for the whole: each track is
// told in the order given, kept (all of the timer), cut (less: its first seconds) or lost:
// "<cause>: the recording stopped at 0:12; the screen track was lost; the microphone track was
// kept; the camera track kept its first 3.2 s".
std::string stopped_notice(const std::string& cause, std::uint64_t seconds, double kept_ms,
                           const std::vector<vl_capture::KeptTrack>& tracks);
// Whether a track holds half a second or more less than the recording's `kept_ms`, or was lost:
// what stopped_notice tells track by track.
bool tracks_fall_short(double kept_ms, const std::vector<vl_capture::KeptTrack>& tracks);
// Why a recording the user finished kept less of a track than of the recording, as a sentence's
// start: its disk filled as the recorders wrote their last (`disk_full`), or else a recorder
// could not write all it had.
std::string finish_loss_cause(bool disk_full);
// The notice of a recording that ended by itself and was finished, its tracks kept in `folder`,
// where the project could not be made from it (`why`): the stopped notice, then where the
// recording is, so that the user does not take it for lost, then the project's failure:
// "The disk is full: the recording stopped at 0:12 and was kept. The recording is in the folder
// /home/u/Recordings/R1, but its project could not be made: Could not create the project: ...".
std::string unmade_project_notice(const std::string& cause, std::uint64_t seconds, double kept_ms,
                                  const std::vector<vl_capture::KeptTrack>& tracks,
                                  const std::filesystem::path& folder, const std::string& why);
// The same for a recording the user finished: where it is, and why its project is missing.
std::string kept_without_project_notice(const std::filesystem::path& folder, const std::string& why);
// Recorded ms: the finished sessions plus the running one up to `now_ms`.
double recorded_ms(const vl_capture::RecordingInfo& info, std::optional<double> running_start_ms, double now_ms);
// The bar's half width: countdown 148; recording 134.5 with a microphone, else 123.5; finishing 78.
float bar_half_width(PhaseKind phase, bool microphone);
// The bar: centred on the area's middle, its centre 32 above the area's bottom, 44 tall.
ui::Rect bar_rect(ui::Rect area, float half_width);
// A level (linear amplitude) as the meter's 0..1: −50 dB and below 0, 0 dB 1.
float meter_value(float level);
// Appends and keeps the newest 4.
void push_level(std::deque<float>& history, float value);
// The meter's four bars for the newest four values (a missing one counts 0), oldest left.
std::array<ui::Rect, 4> meter_bars(float meter_left, float centre_y, const std::deque<float>& history);
// The marker button's hover text and its badge (none without markers).
std::string marker_hover(std::size_t markers);
std::optional<std::string> marker_badge(std::size_t markers);
// The countdown square's number: whole seconds left, rounded up.
std::uint64_t countdown_digit(std::uint64_t remaining_ms);

}  // namespace vorelle::recorder::controls
