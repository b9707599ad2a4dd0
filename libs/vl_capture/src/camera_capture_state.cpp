#include "vl_capture/camera_capture_state.h"

namespace vl_recording {

CameraCaptureState::~CameraCaptureState() { release(); }

void CameraCaptureState::set_process(ffmpeg::CaptureProcess process) {
  std::lock_guard lock(process_mutex_);
  process_.emplace(std::move(process));
}

void CameraCaptureState::set_reader(std::thread reader) {
  std::lock_guard lock(thread_mutex_);
  reader_ = std::move(reader);
}

void CameraCaptureState::release() {
  {
    std::lock_guard lock(process_mutex_);
    if (process_) {
      std::move(*process_).kill();
      process_.reset();
    }
  }
  std::lock_guard lock(thread_mutex_);
  if (reader_.joinable()) reader_.join();
}

}  // namespace vl_recording
