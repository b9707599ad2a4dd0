/*
 * Owns the capture's ffmpeg process and the thread that reads its output, and ends both in a fixed
 * order. The process is killed first so that a blocked read returns, then the reader is joined,
 * and only then is the process object destroyed. Each has its own mutex, so the reader can still
 * take the process lock while it is being joined.
 */
#include "vl_capture/camera_capture_state.h"

namespace vl_capture {

CameraCaptureState::~CameraCaptureState() { release(); }

void CameraCaptureState::set_process(ffmpeg::CaptureProcess process) {
  std::lock_guard lock(process_mutex_);
  process_.emplace(std::move(process));
  killed_ = false;
}

void CameraCaptureState::set_reader(std::thread reader) {
  std::lock_guard lock(thread_mutex_);
  reader_ = std::move(reader);
}

vl::Result<std::size_t, std::error_code> CameraCaptureState::read_output(std::span<std::byte> bytes) {
  // Only the pointer is taken under the lock. A read may block, and holding the mutex through it
  // would keep release() from killing the process.
  ffmpeg::CaptureProcess* process = nullptr;
  {
    std::lock_guard lock(process_mutex_);
    if (process_) process = &*process_;
  }
  if (!process) return std::size_t{0};
  return process->read_stdout(bytes);  // the process stays until the reader has been joined
}

void CameraCaptureState::release() {
  {
    std::lock_guard lock(process_mutex_);
    // The flag makes a second release() harmless, as the destructor may call it again, and it
    // stays set until set_process().
    if (process_ && !killed_) {
      std::move(*process_).kill();
      killed_ = true;
    }
  }
  {
    std::lock_guard lock(thread_mutex_);
    if (reader_.joinable()) reader_.join();
  }
  std::lock_guard lock(process_mutex_);
  process_.reset();
}

std::optional<std::string> CameraCaptureState::ended_within(std::chrono::milliseconds limit) {
  std::lock_guard lock(process_mutex_);
  if (!process_ || killed_) return std::nullopt;
  return process_->ended_within(limit);
}

liveness::Verdict CameraCaptureState::look() {
  std::lock_guard lock(process_mutex_);
  if (!process_ || killed_) return {};
  return process_->write_watch()->look(true);
}

bool CameraCaptureState::released() {
  std::lock_guard lock(process_mutex_);
  return killed_;
}

}  // namespace vl_capture
