#include "vl_platform/xvfb_server.h"

#include <cstddef>
#include <cstdlib>
#include <span>

#include "vl_core/env.h"

namespace vl_platform {

XvfbServer::XvfbServer(const std::string& screen) {
  Command cmd{"Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-br",
                       "+extension", "RANDR"}};
  cmd.stdout_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(cmd);
  if (!child) return;
  server_.emplace(std::move(*child));
  // Xvfb writes the display number and a newline once it accepts connections.
  std::string number;
  std::byte c;
  while (true) {
    auto n = server_->read_stdout(std::span(&c, 1));
    if (!n || *n == 0 || c == std::byte{'\n'}) break;
    number.push_back(static_cast<char>(c));
  }
  if (number.empty()) return;
  name_ = ":" + number;
  old_display_ = vl::env::value("DISPLAY");
  ::setenv("DISPLAY", name_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
  if (!ok()) return;
  if (old_display_) {
    ::setenv("DISPLAY", old_display_->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

}  // namespace vl_platform
