#pragma once
// The camera's capture state, shared (through a shared_ptr) by the camera bubble, the preview,
// the Recorder and the repeater. When the last holder lets go, the reader's ffmpeg is killed
// and then the reader thread joined; the two slots have separate locks, never held together.
// The process itself is dropped only after the reader has ended, so the reader can go on
// reading its output (which ends when the process is killed) without holding a lock.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "vl_capture/capture_process.h"

namespace vl_capture {

class CameraCaptureState {
 public:
  CameraCaptureState() = default;
  CameraCaptureState(const CameraCaptureState&) = delete;
  CameraCaptureState& operator=(const CameraCaptureState&) = delete;
  ~CameraCaptureState();

  void set_process(ffmpeg::CaptureProcess process);
  void set_reader(std::thread reader);
  // Reads the process's output (for the reader thread); 0 at its end or without a process.
  [[nodiscard]] vl::Result<std::size_t, std::error_code> read_output(std::span<std::byte> bytes);
  // Kills the held process (if any), then joins the reader (if any).
  void release();
  // For the reader at the end of the output: how the process ended, waiting up to `limit` for
  // its end, which reaps it. Nothing once it was released, or while it runs on.
  std::optional<std::string> ended_within(std::chrono::milliseconds limit);
  bool released();
  // Judges the process by the liveness rule (WriteWatch::look) and ends it when it does not
  // run, unless it was released; its output then ends, and the reader tells why.
  liveness::Verdict look();

 private:
  std::mutex process_mutex_;
  std::optional<ffmpeg::CaptureProcess> process_;
  bool killed_ = false;
  std::mutex thread_mutex_;
  std::thread reader_;
};

}  // namespace vl_capture
