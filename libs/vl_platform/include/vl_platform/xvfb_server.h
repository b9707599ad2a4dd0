#pragma once
// A private virtual X server for tests and benchmarks. Xvfb picks a free display number
// itself (-displayfd) and the server is killed and reaped when this object goes. $DISPLAY
// points at it while it runs and gets its old value back afterwards. It never resets when
// its last client leaves (-noreset): connections made during a reset are refused, and
// recorders open and close connections of their own.

#include <optional>
#include <string>

#include "vl_platform/child_process.h"

namespace vl_platform {

class XvfbServer {
 public:
  /// `screen` is Xvfb's WIDTHxHEIGHTxDEPTH. When Xvfb cannot start, ok() is false and
  /// $DISPLAY is left alone.
  explicit XvfbServer(const std::string& screen);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool ok() const { return !name_.empty(); }
  /// The display name (":N"), empty when the server did not start.
  const std::string& name() const { return name_; }
  /// The server's process id, -1 when it did not start.
  pid_t pid() const { return server_ ? server_->pid() : -1; }

 private:
  std::optional<ChildProcess> server_;
  std::string name_;
  std::optional<std::string> old_display_;
};

}  // namespace vl_platform
