#pragma once
// A mapped top-level window of this process on $DISPLAY, stamped with our pid, as the
// recorder's own interface would have. (Kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.)

#include <cstdint>

namespace vl_capture::testing {

class OwnWindow {
 public:
  OwnWindow();
  ~OwnWindow();
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;
  std::uint32_t id() const { return static_cast<std::uint32_t>(window_); }

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace vl_capture::testing
