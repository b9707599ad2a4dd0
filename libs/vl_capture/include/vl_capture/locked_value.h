#pragma once
// A value that one thread sets and others read, each under its lock.

#include <mutex>
#include <utility>

namespace vl_capture {

template <class T>
class LockedValue {
 public:
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace vl_capture
