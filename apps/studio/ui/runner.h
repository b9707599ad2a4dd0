#pragma once
// The native runner: one GLFW window with an OpenGL 3.3 surface, the toolkit context, and the
// event loop that paints only on demand. The application plugs in through AppHooks.

#include "ui/context.h"
#include "vl_core/image.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {

struct NativeOptions {
  std::string title;
  std::string app_id;                 // the window class, which groups the program's windows
  std::optional<vl::RgbaImage> icon;
  Vec2 inner_size{800, 600};
  bool resizable = true;
  bool transparent = false;
  bool decorated = true;
  bool always_on_top = false;
  // Where the toolkit's widget memory is kept between runs (none: not kept).
  std::optional<std::filesystem::path> memory_file;
  std::chrono::seconds auto_save_interval{30};
  // Development aid: after this many frames, write the window's picture here and close.
  std::optional<std::filesystem::path> screenshot;
  int screenshot_after_frames = 10;
};

// What the runner hands the creator.
struct CreationContext {
  Context& ui;
  bool gpu_available = false;               // the OpenGL surface exists
  std::optional<std::uintptr_t> native_window;  // the X11 window, when there is one
};

class AppHooks {
 public:
  virtual ~AppHooks() = default;
  virtual void update(Context& ctx) = 0;
  // Between frames, every kWatchEvery while the loop waits: a cheap look at what changes without
  // input (it draws nothing and must not use the toolkit); it asks for a frame through `ctx`
  // when it finds a change.
  virtual void watch(Context& ctx) { (void)ctx; }
  // Called once when the runner ends, before the application is dropped.
  virtual void on_exit() {}
  // The colour the window is cleared to before painting, RGBA 0..1.
  virtual std::array<float, 4> clear_color(const Context& ctx) const {
    (void)ctx;
    return {0, 0, 0, 1};
  }
  // May change the frame's input before the toolkit sees it.
  virtual void raw_input_hook(Context& ctx, RawInput& input) {
    (void)ctx;
    (void)input;
  }
};

// The pace of AppHooks::watch.
inline constexpr std::chrono::milliseconds kWatchEvery{1000};

using Creator = std::function<std::unique_ptr<AppHooks>(CreationContext&)>;

// Runs until the window closes. The error text when the window or surface cannot be made.
[[nodiscard]] std::optional<std::string> run_native(const NativeOptions& options, const Creator& creator);

// One frame of any runner: the raw input hook, the toolkit's frame, the update. True when the
// window is to close after it.
bool run_frame(Context& ctx, AppHooks& app, RawInput input, float delta_seconds);

}  // namespace vorelle::ui
