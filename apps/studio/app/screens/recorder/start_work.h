#pragma once
// A recording's start on a thread of its own, so that the countdown and the bar draw and answer
// whatever the disk does. It begins with the countdown: the folder, its log and the finish's
// room are made (RecordingFolder) while the countdown runs. Once the countdown is over and the
// folder is ready, go() hands it the start of the recorders, which runs on the same thread, and
// the Recorder is taken in a later frame. A stalled disk holds the thread, never the window.
//
// A start that is left (the countdown cancelled, the screen gone) ends by itself when the disk
// lets it: the folder removed, a Recorder that came up meanwhile cancelled. Nothing waits for it.
// A start makes its folder only once the disk work of earlier ones at the same folder is over
// (folder_turn.h).

#include "vl_capture/recorder.h"
#include "vl_core/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorelle::recorder {

class StartWork {
 public:
  // The words of a start refused or failed, for the screen's end.
  using Started = vl::Result<vl_capture::Recorder, std::string>;
  // Run on the start's thread before the folder is made: why the recording must not start (no
  // room on the disk), or nothing.
  using Refusal = std::function<std::optional<std::string>()>;
  using StartRecorders = std::function<Started(vl_capture::RecordingFolder)>;

  StartWork(std::filesystem::path folder, Refusal refused);
  ~StartWork();  // leaves the start (see above); never waits
  StartWork(const StartWork&) = delete;
  StartWork& operator=(const StartWork&) = delete;

  // The folder is ready for go(): its disk work is over.
  bool folder_ready() const;
  // Why the folder could not be made; the start is over.
  std::optional<std::string> folder_failed() const;
  // The countdown is over and the folder ready: the recorders start on the start's thread.
  void go(StartRecorders start);
  bool gone() const;
  // The Recorder, or why not, once the recorders' start is over; handed out once.
  std::optional<Started> take();
  // take(), once the recorders' start is over, waiting for it: the program's quit, which keeps a
  // recording whose recorders came up. None when go() was not called or the start was left.
  std::optional<Started> wait_and_take();
  // The start is left now (as the destructor does).
  void leave();
  // The start's thread is over: a left start has removed what it made.
  bool ended() const;

  struct Shared;  // between the screen and the start's thread

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace vorelle::recorder
