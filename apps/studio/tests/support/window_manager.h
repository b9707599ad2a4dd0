#pragma once
// A virtual display of its own with a window manager (openbox) running on it, for what only a
// managed desktop does to the program's windows: placing them, stacking them, forgetting their
// states when they are unmapped. Stopped, display and all, with the object.

#include "vl_platform/child_process.h"
#include "vl_platform/xvfb_server.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace vorelle::testing {

class ManagedDisplay {
 public:
  // `home` keeps the window manager's own files out of the user's.
  explicit ManagedDisplay(const std::filesystem::path& home, const std::string& screen = "1400x900x24")
      : server_(screen) {
    if (!server_.ok()) return;
    auto wm = vl_platform::ChildProcess::spawn(
        {"env", {"DISPLAY=" + server_.name(), "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                 "openbox", "--sm-disable"}, vl_platform::Stream::Null, vl_platform::Stream::Null});
    if (!wm) return;
    wm_.emplace(std::move(*wm));
    // Up once it names its check window on the root.
    for (int i = 0; i < 300 && !ready_; ++i) {
      ready_ = root_property("_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Empty when there is no Xvfb or no openbox.
  std::optional<std::string> name() const { return ready_ ? std::optional(server_.name()) : std::nullopt; }
  // xprop's line for the root's property `atom`.
  std::string root_property(const std::string& atom) const {
    auto done = vl_platform::run_to_completion(vl_platform::Command{
        "xprop", {"-display", server_.name(), "-root", atom}, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
    return done ? done->stdout_bytes : std::string();
  }

 private:
  vl_platform::XvfbServer server_;
  std::optional<vl_platform::ChildProcess> wm_;
  bool ready_ = false;
};

}  // namespace vorelle::testing
