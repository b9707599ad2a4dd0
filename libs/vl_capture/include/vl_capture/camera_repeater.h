#pragma once
// The camera video of a recording: on the thread "vl-camera-repeater", every 1/30 s of a
// session the newest picture of the camera reader goes to the session's ffmpeg, so the video
// follows the session's running time whatever the camera delivers (a picture that stays
// newest is repeated, one replaced before the next tick is skipped). A camera whose stream
// ended by itself gives no more pictures: the video ends with its last one, and failure()
// says why. One HLS output per session: "channel-<n>-camera-<S>.m3u8".

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "vl_capture/camera_recorder.h"
#include "vl_capture/capture_process.h"
#include "vl_capture/command_channel.h"
#include "vl_capture/failure_slot.h"
#include "vl_capture/locked_value.h"
#include "vl_capture/recording_log.h"

namespace vl_capture {

// The write watch of the session's encoder, which the repeater's thread sets as it starts it.
using EncoderWatch = LockedValue<std::shared_ptr<ffmpeg::WriteWatch>>;

class CameraRepeater {
 public:
  using Clock = std::chrono::steady_clock;
  struct StartSession {
    ReplySender<void> reply;
    std::uint64_t session = 0;
    std::filesystem::path folder;
    Clock::time_point at;  // where the session begins
  };
  struct EndSession {
    ReplySender<std::uint64_t> reply;
    Clock::time_point at;  // where the session ends
  };
  struct Hold {};
  struct Stop {};
  using Command = std::variant<StartSession, Hold, EndSession, Stop>;

  [[nodiscard]] static vl::Result<CameraRepeater, RecordingError> start(std::shared_ptr<CameraRecorder> camera,
                                                                        std::uint64_t channel, double quality,
                                                                        RecordingLog log);
  CameraRepeater(CameraRepeater&&) noexcept = default;
  CameraRepeater& operator=(CameraRepeater&&) noexcept = default;
  ~CameraRepeater() { stop(); }

  // The session's video begins `at` (by default at the call; an earlier time is caught up at
  // once with the newest picture), so that it starts with the session it belongs to.
  [[nodiscard]] vl::Result<void, RecordingError> start_session(std::uint64_t session,
                                                               const std::filesystem::path& folder,
                                                               Clock::time_point at = Clock::now());
  // The session's frames; 0 when none ran. The session ends `at` (by default at the call):
  // every tick due by then is written, however late the repeater's thread runs, and none
  // after it, however late the call comes.
  [[nodiscard]] vl::Result<std::uint64_t, RecordingError> end_session(Clock::time_point at = Clock::now());
  // The session is about to end at a time not known yet (the display's video end): no more
  // ticks as time passes, only those end_session asks for.
  void hold_session();
  void stop();

  // Nothing while the session's ffmpeg takes the pictures and the camera gives them; once
  // either has stopped (an ffmpeg ended by itself, a write to it failed), why: the encoder's
  // until the next session starts, the camera's capture for good. Either silent for 1.5 s (a
  // picture not taken, none delivered) has hung: the look ends it, and the next names it.
  std::optional<std::string> failure() const;
  // Whether the session's encoder has waited on its disk for long (as failure() saw it).
  bool disk_lags() const;

  const std::string& stem() const { return stem_; }
  const std::shared_ptr<CameraRecorder>& camera() const { return camera_; }

 private:
  CameraRepeater() = default;
  Sender<Command> commands_;
  std::string stem_;
  std::shared_ptr<CameraRecorder> camera_;
  std::thread thread_;
  std::shared_ptr<FailureSlot> failure_;  // the repeater's thread tells its ffmpeg's failure here
  std::optional<Receiver<std::monostate>> ended_;  // closes as the repeater's thread ends
  std::shared_ptr<EncoderWatch> encoder_;  // the session's encoder's write watch, for failure()
};

}  // namespace vl_capture
