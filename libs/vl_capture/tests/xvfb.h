#pragma once
// A private X server for tests: Xvfb picks a free display number itself (-displayfd) and is
// stopped when the fixture goes. $DISPLAY points at it while it runs. It does not reset when
// its last client leaves (-noreset): connections made during a reset are refused, and the
// recorders open and close connections of their own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "vl_platform/child_process.h"

namespace vl_recording::testing {

class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1920x1080x24") {
    vl_platform::Command cmd{"Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-br", "+extension", "RANDR"}};
    cmd.stdout_mode = vl_platform::Stream::Pipe;
    auto child = vl_platform::ChildProcess::spawn(cmd);
    if (!child) return;
    server_.emplace(std::move(*child));
    std::string number;
    std::byte c;
    while (true) {
      auto n = server_->read_stdout(std::span(&c, 1));
      if (!n || *n == 0 || c == std::byte{'\n'}) break;
      number.push_back(static_cast<char>(c));
    }
    if (number.empty()) return;
    name_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) old_display_ = old;
    ::setenv("DISPLAY", name_.c_str(), 1);
  }
  ~Xvfb() {
    if (old_display_) {
      ::setenv("DISPLAY", old_display_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }
  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

 private:
  std::optional<vl_platform::ChildProcess> server_;  // killed and reaped when destroyed
  std::string name_;
  std::optional<std::string> old_display_;
};

}  // namespace vl_recording::testing
