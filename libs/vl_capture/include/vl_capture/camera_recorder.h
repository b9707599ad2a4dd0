#pragma once
// The camera reader: one camera opened through an ffmpeg that writes raw YUV4MPEG2 pictures to
// its standard output, read on the thread "vl-camera-reader" into a shared slot that always
// holds the newest picture. Shared by the camera bubble and the recording: the camera closes
// when the last holder lets go.
//
// Devices: a Video4Linux path ("/dev/video0") or a synthetic camera "lavfi:<source>", an
// ffmpeg test source paced like a camera.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/camera_args.h"
#include "vl_capture/camera_capture_state.h"
#include "vl_capture/locked_value.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/recording_error.h"
#include "vl_core/image.h"

namespace vl_capture {

using Picture = std::shared_ptr<const std::vector<std::uint8_t>>;

// The newest picture (planar yuv420p) and how many have arrived. A picture is never changed
// once stored, so consumers take a reference and read it outside the lock.
class CameraFrameSlot {
 public:
  void store(Picture picture);
  Picture latest() const;
  std::uint64_t frames_received() const { return frames_received_.load(); }

  // Nothing while pictures may come; once the camera's stream has ended without being asked
  // to (its ffmpeg ended, the stream broke): why, with how its ffmpeg ended. For good.
  std::optional<std::string> stream_end() const { return stream_end_.get(); }
  void set_stream_end(std::string why) { stream_end_.set(std::move(why)); }
  // Whether the stream has ended without being asked to: true from its last picture on, before
  // stream_end() can say why (its ffmpeg's end, which is waited for).
  bool pictures_ended() const { return pictures_ended_.load(); }
  void end_pictures() { pictures_ended_.store(true); }
  // How long since the newest picture came (none yet: 0).
  std::chrono::steady_clock::duration silent_for() const;

 private:
  mutable std::mutex mutex_;
  Picture latest_;
  std::atomic<std::uint64_t> frames_received_{0};
  std::atomic<std::chrono::steady_clock::rep> stored_at_{0};  // the newest picture's arrival
  LockedValue<std::optional<std::string>> stream_end_;
  std::atomic<bool> pictures_ended_{false};
};

namespace camera {

// W x H + 2 x ceil(W/2) x ceil(H/2); nothing for a picture too large to hold (a header with
// absurd sizes must not make the reader allocate or overflow).
std::optional<std::size_t> picture_bytes(std::uint32_t width, std::uint32_t height);
inline constexpr std::size_t kMaxPictureBytes = std::size_t(256) << 20;

// The input attempts for a device name: "lavfi:<source>" or a Video4Linux device.
std::vector<std::vector<std::string>> input_attempts(std::string_view device);

// At most `target` pixels on the longer side (never enlarged), nearest-neighbour, optionally
// mirrored; transparent black when the picture is shorter than its size implies.
vl::RgbaImage preview_rgba(const std::vector<std::uint8_t>& picture, std::uint32_t width, std::uint32_t height,
                           std::uint32_t target, bool mirror);

}  // namespace camera

class CameraRecorder {
 public:
  // Opens the camera and returns once its first picture has arrived (three attempts, each up
  // to 8 s for the header and 8 s more for a picture).
  [[nodiscard]] static vl::Result<std::shared_ptr<CameraRecorder>, RecordingError> start(std::string device_name,
                                                                                         RecordingLog log);

  const std::string& device_name() const { return device_name_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const std::shared_ptr<CameraFrameSlot>& slot() const { return slot_; }
  // Ends a capture that does not run (see CameraCaptureState::look): its stream then ends, and
  // the slot's stream_end() says why.
  liveness::Verdict look() { return state_->look(); }

  CameraRecorder(std::string device_name, std::shared_ptr<CameraFrameSlot> slot, std::uint32_t width,
                 std::uint32_t height, std::unique_ptr<CameraCaptureState> state)
      : device_name_(std::move(device_name)), slot_(std::move(slot)), width_(width), height_(height),
        state_(std::move(state)) {}

 private:
  std::string device_name_;
  std::shared_ptr<CameraFrameSlot> slot_;
  std::uint32_t width_ = 0, height_ = 0;
  std::unique_ptr<CameraCaptureState> state_;  // released last: kills ffmpeg, joins the reader
};

}  // namespace vl_capture
