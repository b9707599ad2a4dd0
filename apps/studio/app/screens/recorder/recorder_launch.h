#pragma once
// The two steps of the recording controls that talk to the rest of the system in bulk: starting
// the Recorder (its folder made while the countdown runs, its recorders once it is over, both on
// a thread of its own, see start_work.h), and finishing it and making the project package the
// shell opens (on a thread of its own, see finish_work.h).

#include "app/screens/recorder/recording_screen.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorelle::recorder {

// What the launch and the hand-off reach outside the program; the system's by default.
struct RecorderServices {
  std::function<vl_capture::DiscoveredSources()> discover;
  std::function<std::vector<std::uint32_t>()> own_windows;  // the program's top-level windows
  std::function<std::filesystem::path()> projects_dir;
  std::function<void(const std::filesystem::path&)> spawn_preview;
  // The program's window off the screen for the recorder's first picture, and back; none where
  // there is no window.
  std::function<void()> hide_window, show_window;
  // The free bytes where the recording is written; none: the disk's own (tests give less).
  std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> free_bytes;
};
RecorderServices system_recorder_services();

// Why a recording into `folder` (or the nearest of its parents that exists) cannot start for lack
// of room, in words; nothing when its disk has the room, counting `held` bytes the recording
// holds there already. Asked before the countdown, as its folder is made, and as it ends.
// statvfs answers on a frozen disk too.
std::optional<std::string> refused_for_room(const std::filesystem::path& folder, const RecorderServices& services,
                                            std::uint64_t held = 0);

// The start of the screen's recording, its folder made at once off the interface thread; the
// countdown's first frame begins it.
std::shared_ptr<StartWork> begin_start(const RecordingScreen& s, const RecorderServices& services);
// A frame once the countdown is over: the recorders' start handed over once the folder is
// ready, then the phase becomes Recording once they run, or the screen ends with the reason.
ControlsOutcome launch_recorder(RecordingScreen& s, const RecorderServices& services);
// Finish clicked or Escape: the Recorder's finish starts on a thread of its own (FinishWork)
// and the phase becomes Finishing; the package is made and its preview started there, and a
// later frame of the controls hands out the outcome.
ControlsOutcome hand_off(RecordingScreen& s, const RecorderServices& services);
// The recording ended by itself (`stop`): the hand-off, its outcome saying why, and whether the
// recording was kept.
ControlsOutcome stopped_by_itself(RecordingScreen& s, const vl_capture::RecordingStop& stop,
                                  const RecorderServices& services);
// The program is going: the recording that runs is finished, or the finish under way waited
// for, and its outcome returned here (Continue when there was none).
ControlsOutcome finish_now(RecordingScreen& s, const RecorderServices& services);

}  // namespace vorelle::recorder
