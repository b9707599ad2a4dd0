#pragma once
// The camera video of a recording: on the thread "vl-camera-repeater", every 1/30 s of a
// session the newest picture of the camera reader goes to the session's ffmpeg, so the video
// follows the session's running time whatever the camera delivers (a picture that stays
// newest is repeated, one replaced before the next tick is skipped, a camera that stopped
// leaves its last picture). One HLS output per session: "channel-<n>-camera-<S>.m3u8".

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "vl_capture/camera_recorder.h"
#include "vl_capture/command_channel.h"
#include "vl_capture/failure_slot.h"
#include "vl_capture/recording_log.h"

namespace vl_capture {

class CameraRepeater {
 public:
  struct StartSession {
    ReplySender<void> reply;
    std::uint64_t session = 0;
    std::filesystem::path folder;
  };
  struct EndSession {
    ReplySender<std::uint64_t> reply;
    std::chrono::steady_clock::time_point at;  // when the session ended, as its caller saw it
  };
  struct Stop {};
  using Command = std::variant<StartSession, EndSession, Stop>;

  [[nodiscard]] static vl::Result<CameraRepeater, RecordingError> start(std::shared_ptr<CameraRecorder> camera,
                                                                        std::uint64_t channel, double quality,
                                                                        RecordingLog log);
  CameraRepeater(CameraRepeater&&) noexcept = default;
  CameraRepeater& operator=(CameraRepeater&&) noexcept = default;
  ~CameraRepeater() { stop(); }

  [[nodiscard]] vl::Result<void, RecordingError> start_session(std::uint64_t session,
                                                               const std::filesystem::path& folder);
  // The session's frame count (ticks); 0 when none ran. The session ends at the call: every tick
  // due by then is written, however late the repeater's thread runs.
  [[nodiscard]] vl::Result<std::uint64_t, RecordingError> end_session();
  void stop();

  // Nothing while the session's ffmpeg takes the pictures; once it has stopped taking them (it
  // ended by itself, or a write to it failed), why, until the next session starts.
  std::optional<std::string> failure() const;

  const std::string& stem() const { return stem_; }
  const std::shared_ptr<CameraRecorder>& camera() const { return camera_; }

 private:
  CameraRepeater() = default;
  Sender<Command> commands_;
  std::string stem_;
  std::shared_ptr<CameraRecorder> camera_;
  std::thread thread_;
  std::shared_ptr<FailureSlot> failure_;  // the repeater's thread tells its ffmpeg's failure here
};

}  // namespace vl_capture
