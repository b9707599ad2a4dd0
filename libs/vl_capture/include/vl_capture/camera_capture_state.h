#pragma once
// The camera's capture state, shared (through a shared_ptr) by the camera bubble, the preview,
// the Recorder and the repeater. When the last holder lets go, the reader's ffmpeg is killed
// and then the reader thread joined; the two slots have separate locks, never held together.

#include <mutex>
#include <optional>
#include <thread>

#include "vl_capture/capture_process.h"

namespace vl_recording {

class CameraCaptureState {
 public:
  CameraCaptureState() = default;
  CameraCaptureState(const CameraCaptureState&) = delete;
  CameraCaptureState& operator=(const CameraCaptureState&) = delete;
  ~CameraCaptureState();

  void set_process(ffmpeg::CaptureProcess process);
  void set_reader(std::thread reader);
  // Kills the held process (if any), then joins the reader (if any).
  void release();

 private:
  std::mutex process_mutex_;
  std::optional<ffmpeg::CaptureProcess> process_;
  std::mutex thread_mutex_;
  std::thread reader_;
};

}  // namespace vl_recording
