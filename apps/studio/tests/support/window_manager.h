#pragma once
// A virtual display of its own with a window manager (openbox) running on it, for what only a
// managed desktop does to the program's windows: placing them, stacking them, forgetting their
// states when they are unmapped. Stopped, display and all, with the object.

#include "vl_core/env.h"
#include "vl_platform/child_process.h"
#include "vl_platform/executable_search.h"
#include "vl_platform/xvfb_server.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace vorelle::testing {

class ManagedDisplay {
 public:
  // `home` keeps the window manager's own files out of the user's.
  explicit ManagedDisplay(const std::filesystem::path& home, const std::string& screen = "1400x900x24")
      : server_(screen), installed_(server_.ok() && vl_platform::find_executable_on_path(
                                                          "openbox", vl::env::value("PATH").value_or(""))) {
    if (!installed_) return;
    auto wm = vl_platform::ChildProcess::spawn(
        {"env", {"DISPLAY=" + server_.name(), "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                 "openbox", "--sm-disable"}, vl_platform::Stream::Null, vl_platform::Stream::Null});
    if (!wm) return;
    wm_.emplace(std::move(*wm));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool annexed = false;
    while (!annexed && std::chrono::steady_clock::now() < until) {
      annexed = root_property("_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
      if (!annexed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!annexed) return;
    // openbox handles only the events its loop wakes for: the ones it reads from the server
    // outside that loop (while it starts, from its timers) wait for the next event to arrive. A
    // map request left so goes unanswered, and the window stays off the screen, on a quiet
    // display for ever. A busy desktop always has a next event; this one gets one every 200 ms.
    waker_ = std::jthread([this](std::stop_token stop) {
      for (unsigned n = 0; !stop.stop_requested(); ++n) {
        run_xprop({"-root", "-f", "_VL_WAKE", "32c", "-set", "_VL_WAKE", std::to_string(n)});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
    // Ready once it answers an event: it puts back the desktop names a client clears.
    run_xprop({"-root", "-f", "_NET_DESKTOP_NAMES", "8u", "-set", "_NET_DESKTOP_NAMES", ""});
    while (!ready_ && std::chrono::steady_clock::now() < until) {
      ready_ = root_property("_NET_DESKTOP_NAMES").find('"') != std::string::npos;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Whether there is an Xvfb and an openbox to run on it.
  bool installed() const { return installed_; }
  // Empty until openbox manages the display's windows.
  std::optional<std::string> name() const { return ready_ ? std::optional(server_.name()) : std::nullopt; }
  // The display server's process, the leader of its group (the server and its helpers).
  pid_t server_pid() const { return server_.pid(); }
  // xprop's line for the root's property `atom`.
  std::string root_property(const std::string& atom) const { return run_xprop({"-root", atom}); }

 private:
  std::string run_xprop(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-display", server_.name()});
    auto done = vl_platform::run_to_completion(
        vl_platform::Command{"xprop", std::move(args), vl_platform::Stream::Null, vl_platform::Stream::Pipe});
    return done ? done->stdout_bytes : std::string();
  }

  vl_platform::XvfbServer server_;
  bool installed_ = false;
  std::optional<vl_platform::ChildProcess> wm_;
  bool ready_ = false;
  std::jthread waker_;  // last: stopped before the window manager and the display go
};

}  // namespace vorelle::testing
