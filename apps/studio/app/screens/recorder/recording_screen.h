#pragma once
// The recording screen's state from the recording start to the hand-off: the request, the
// camera bubble, the phase with the Recorder, the folder and what the controls bar keeps from
// frame to frame; and what one frame of the controls tells the shell.

#include "app/base/laid_out.h"
#include "app/screens/recorder/camera_bubble.h"
#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/recording_lock.h"
#include "app/screens/recorder/recording_request.h"
#include "ui/interact.h"
#include "vl_capture/recorder.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::recorder {

using Clock = std::chrono::steady_clock;

class FinishWork;
class StartWork;

namespace phase {
// Waiting before the Recorder starts; `total_ms` 0 means no countdown. The start runs meanwhile
// (none before the countdown's first frame).
struct Countdown {
  std::uint64_t total_ms = 0;
  Clock::time_point deadline;
  std::shared_ptr<StartWork> start = nullptr;
};
// A recording exists; its sessions may be running or paused.
struct Recording {
  vl_capture::Recorder recorder;
  // A pause or resume clicked: the bar shows its new look at once, and the call runs once that
  // look is on the screen, settled (a hover text that changed width takes the toolkit a frame),
  // so it shows while the recorders take their time to answer, seconds on a busy machine.
  controls::PauseCall waiting = controls::PauseCall::None;
  int frames_before_call = 0;
};
// The Recorder was taken out to be finished (the work that finishes it) or cancelled (none).
struct Finishing {
  std::shared_ptr<FinishWork> work;
};
}  // namespace phase
using RecordingPhase = std::variant<phase::Countdown, phase::Recording, phase::Finishing>;

// Only the interface thread touches it.
struct RecordingScreen {
  recorder::RecordingRequest request;
  std::optional<CameraBubble> camera;  // present when the request names a camera
  RecordingPhase phase;
  std::filesystem::path folder;        // the Recorder writes into it
  std::deque<float> level_history;     // at most 4 microphone levels 0..1, oldest first
  std::optional<std::string> control_error;  // the last failure of pause or resume
  double last_level_sample = 0;        // input time (s) of the last level sample
  ui::Rect controls_rect = base::kNotLaidOut;  // the bar of the last frame
  // The pause or resume failure's line above the bar while it shows; the shell keeps it in
  // the window's region with the bar.
  ui::Rect error_line_rect = base::kNotLaidOut;
  // The window left the screen for the recorders' first picture: the frame after the start
  // brings it back, as does any frame that ends the screen before (a failed start, the camera).
  bool window_hidden = false;
  // Held while the screen lives: another program with the same data folder records nothing.
  std::optional<RecordingLock> lock = std::nullopt;
};

namespace outcome {
struct Continue {};
// Back to the start screen; a message becomes the shell's notice.
struct Stopped {
  std::optional<std::string> message;
  friend bool operator==(const Stopped&, const Stopped&) = default;
};
// The new package, opened in the editor and kept as the project just made.
struct Finished {
  std::filesystem::path package;
  std::uint8_t flag = 0;  // the creation result's migrated flag (always 0 for a new package)
  // Why the recording ended by itself (the disk full, a recorder failed): the shell's
  // failure notice, which stays until the user closes it.
  std::optional<std::string> notice;
  double kept_ms = 0;  // the recorded time the project holds
};
}  // namespace outcome
using ControlsOutcome = std::variant<outcome::Continue, outcome::Stopped, outcome::Finished>;

}  // namespace vorelle::recorder
