#pragma once
// A virtual X display for the tests that need a window system: started once per test
// process (Xvfb picks a free display number and tells it on its standard output), stopped
// with the process.

#include "vl_platform/child_process.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace vorelle::testing {

// The display name (":N"), or none when Xvfb cannot start.
inline std::optional<std::string> virtual_display() {
  static std::unique_ptr<vl_platform::ChildProcess> server;
  static std::optional<std::string> display;
  if (server) return display;
  vl_platform::Command cmd{"Xvfb", {"-displayfd", "1", "-screen", "0", "1400x900x24", "-nolisten", "tcp"}};
  cmd.stdout_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(cmd);
  if (!child) return std::nullopt;
  server = std::make_unique<vl_platform::ChildProcess>(std::move(*child));
  std::string number;
  std::byte b[1];
  for (;;) {
    auto n = server->read_stdout(b);
    if (!n || *n == 0) return std::nullopt;
    const char c = static_cast<char>(b[0]);
    if (c == '\n') break;
    number += c;
  }
  display = ":" + number;
  setenv("DISPLAY", display->c_str(), 1);
  return display;
}

}  // namespace vorelle::testing
