#pragma once
// Where a recorder's own thread tells why its ffmpeg stopped taking what it is given (it ended,
// or a write to it failed), for the Recorder's watch to read from its thread.

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vl_capture {

class FailureSlot {
 public:
  void set(std::optional<std::string> why) {
    std::lock_guard lock(mutex_);
    why_ = std::move(why);
  }
  std::optional<std::string> get() const {
    std::lock_guard lock(mutex_);
    return why_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> why_;
};

}  // namespace vl_capture
