#pragma once
// The program's own window under the virtual display, as a user meets it: found among the
// display's windows once it is the editor's and has settled, shot as it is now, and driven
// with xdotool's pointer and keys and the window system's close request.

#include "support/program_at_rest.h"
#include "support/window_close.h"
#include "vl_image/png_encode.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace vorelle::testing {

using namespace std::chrono_literals;

// Polls `done` until it holds or `limit` has passed; loaded machines get the whole limit.
inline bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = 240s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// xdotool with the test's display. Presses are held: a press and release that land in one
// frame of the program are lost.
inline void xdotool(std::vector<std::string> args) {
  auto r = vl_platform::run_to_completion({"xdotool", std::move(args)});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->exit_code, 0u) << r->stderr_bytes;
}

// A rectangle found on a screen, in window pixels.
struct Blob {
  int x0, y0, x1, y1;
  int cx() const { return (x0 + x1) / 2; }
  int cy() const { return (y0 + y1) / 2; }
};

// The program on `package` (none: the start bar) under `display`, its home, settings, data and
// cache folders in `dir`, without a tray or an update check; `extra` adds variables ("NAME=value").
// Its log (standard error) is kept for take_stderr when `log` is Pipe.
inline vl::Result<vl_platform::ChildProcess, std::error_code> start_program(
    const std::string& display, const std::filesystem::path& dir, const std::filesystem::path& package,
    std::vector<std::string> extra = {}, vl_platform::Stream log = vl_platform::Stream::Null) {
  std::vector<std::string> args = {"DISPLAY=" + display, "HOME=" + (dir / "home").string(),
                                   "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                   "XDG_DATA_HOME=" + (dir / "data").string(),
                                   "XDG_CACHE_HOME=" + (dir / "cache").string(),
                                   "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", "VL_NO_TRAY=1"};
  args.insert(args.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
  args.push_back(VORELLE_BIN);
  if (!package.empty()) args.push_back(package.string());
  vl_platform::Command command{"env", std::move(args)};
  command.stderr_mode = log;
  return vl_platform::ChildProcess::spawn(command);
}

class OnScreen {
 public:
  OnScreen(std::unique_ptr<vl_platform::Desktop> desktop, pid_t pid) : desktop_(std::move(desktop)), pid_(pid) {}

  // The program's window once it has become the editor's, sized from the screen (the start
  // bar's is far smaller), and its place once it has settled: the window is moved and resized
  // after it first shows.
  bool find_editor() {
    std::optional<vl_platform::PixelRect> last;
    return eventually([&] {
      const auto now = editor_bounds();
      const bool settled = now && last && *now == *last;
      last = now;
      if (settled) bounds_ = *now;
      return settled;
    });
  }
  // Every shot follows the window where it is now.
  vl::RgbaImage shot() {
    if (const auto now = editor_bounds()) bounds_ = *now;
    return desktop_->capture(bounds_).value_or(vl::RgbaImage{});
  }
  // Keeps a shot for the reader and checks nothing: a shot of a window that has just gone is
  // empty, and it is noted instead of kept.
  static void save(const vl::RgbaImage& img, const std::filesystem::path& file) {
    if (img.width == 0 || img.height == 0) {
      std::printf("no picture kept as %s: the shot was empty\n", file.string().c_str());
      return;
    }
    auto png = vl_image::encode_png(img, vl_image::kFastPng);
    if (!png) {
      std::printf("no picture kept as %s: it could not be encoded\n", file.string().c_str());
      return;
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  }
  // Waits for a screen on which `seen` holds and keeps it as `file`. A still screen is kept
  // once two shots in a row agree: the frame fits its contents and the backdrop fades in over
  // a few frames.
  bool wait_for(const std::function<bool(const vl::RgbaImage&)>& seen, const std::filesystem::path& file, bool still = true) {
    vl::RgbaImage last, before;
    const bool ok = eventually([&] {
      before = std::exchange(last, shot());
      return last.width > 0 && seen(last) && (!still || last == before);
    });
    save(last, file);
    return ok;
  }
  std::optional<vl_platform::PixelRect> editor_bounds() const {
    for (const auto& w : desktop_->windows())
      if (w.pid == std::uint32_t(pid_) && w.bounds.width >= 800 && w.bounds.height >= 500 && !w.minimized)
        return w.bounds;
    return std::nullopt;
  }
  // The program's shown windows, its own area of each.
  std::vector<vl_platform::PixelRect> program_windows() const {
    std::vector<vl_platform::PixelRect> out;
    for (const auto& w : desktop_->windows())
      if (w.pid == std::uint32_t(pid_) && !w.minimized) out.push_back(w.bounds);
    return out;
  }
  // The window system's close request to each of the program's windows on `display`, as a
  // window manager's close button sends it.
  bool ask_to_close(const std::string& display) const {
    bool asked = false;
    for (const auto& w : desktop_->windows())
      if (w.pid == std::uint32_t(pid_)) asked = ask_window_to_close(display, w.handle) || asked;
    return asked;
  }
  std::string x(int local) const { return std::to_string(bounds_.x + local); }
  std::string y(int local) const { return std::to_string(bounds_.y + local); }
  void click(const Blob& b) const {
    xdotool({"mousemove", x(b.cx()), y(b.cy()), "sleep", "0.3", "mousedown", "1", "sleep", "0.3", "mouseup", "1"});
  }
  const vl_platform::PixelRect& bounds() const { return bounds_; }
  // The program waits for input between frames (program_at_rest.h); false when it never came to
  // rest within two minutes or is gone.
  bool wait_until_at_rest() const { return testing::wait_until_at_rest(pid_); }

 private:
  std::unique_ptr<vl_platform::Desktop> desktop_;
  pid_t pid_;
  vl_platform::PixelRect bounds_{};
};

// The program started on `package` as start_program starts it, with its window once it has become
// the editor's. The program is killed and reaped when this goes.
struct EditorOnScreen {
  EditorOnScreen(vl_platform::ChildProcess started, std::unique_ptr<vl_platform::Desktop> desktop)
      : child(std::move(started)), screen(std::move(desktop), child.pid()) {}
  vl_platform::ChildProcess child;
  OnScreen screen;
};

// None, with the test marked failed, when the program, the desktop or the editor's window does
// not come.
inline std::unique_ptr<EditorOnScreen> start_editor_on_screen(const std::string& display,
                                                             const std::filesystem::path& dir,
                                                             const std::filesystem::path& package,
                                                             std::vector<std::string> extra = {}) {
  auto child = start_program(display, dir, package, std::move(extra));
  if (!child) {
    ADD_FAILURE() << "the program did not start";
    return nullptr;
  }
  auto desktop = vl_platform::open_x11_desktop(display);
  if (!desktop) {
    ADD_FAILURE() << "no desktop on " << display;
    return nullptr;
  }
  auto on = std::make_unique<EditorOnScreen>(std::move(*child), std::move(desktop));
  if (!on->screen.find_editor()) {
    ADD_FAILURE() << "the editor's window did not come";
    return nullptr;
  }
  return on;
}

}  // namespace vorelle::testing
