#pragma once
// The desktop as the recording engine sees it: monitors, other programs' top-level windows
// and screen pixels. `Desktop` is the interface; `open_x11_desktop` is this system's
// implementation (XRandR monitors, _NET_CLIENT_LIST or the root's children, XGetImage) and
// `FakeDesktop` stands in for it in tests. Coordinates are pixels of the X screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

#include "vl_core/image.h"

namespace vl_platform {

struct PixelRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct MonitorDesc {
  std::string name;          // the output's name ("HDMI-1", "screen")
  PixelRect bounds;          // the whole monitor
  double refresh_rate = 0;   // Hz; 0 when the mode does not say
  double dpi = 0;            // horizontal DPI; 0 when unknown
  bool primary = false;
  friend bool operator==(const MonitorDesc&, const MonitorDesc&) = default;
};

struct TopLevelWindow {
  std::uint64_t handle = 0;  // the X window id
  std::string title;         // UTF-8; _NET_WM_NAME, else WM_NAME
  std::uint32_t pid = 0;     // 0 when no process could be found
  PixelRect bounds;          // the window's own area on the screen: no X border, no frame
  bool minimized = false;
  bool tool_window = false;  // override-redirect pop-ups, menus and tool tips
  bool owned = false;        // transient for another window (dialogs)
  friend bool operator==(const TopLevelWindow&, const TopLevelWindow&) = default;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Primary first is not promised here; callers sort.
  virtual std::vector<MonitorDesc> monitors() const = 0;
  // Mapped or minimised top-level windows, topmost first.
  virtual std::vector<TopLevelWindow> windows() const = 0;
  // Alpha 255 everywhere.
  virtual std::optional<vl::RgbaImage> capture(PixelRect area) const = 0;
  // The outer rectangle (decorations included) of a window, when it can be read.
  virtual std::optional<PixelRect> outer_bounds(std::uint64_t handle) const = 0;
  // Moves and sizes the window so that its own area (its `bounds` in `windows()`) is `area`, the
  // window manager's frame around it. Returns the bounds it has once it settled, which differ
  // where the window allows only some sizes (a terminal's character cells); nothing on failure.
  virtual std::optional<PixelRect> move_resize(std::uint64_t handle, PixelRect area) = 0;
  // Where the pointer is on the screen; nothing when it cannot be read.
  virtual std::optional<std::pair<std::int32_t, std::int32_t>> pointer() const { return std::nullopt; }
  // Whether a window manager runs: it then decides which window has the keyboard, and keeps
  // windows to the sizes they allow.
  virtual bool window_manager_runs() const = 0;
  // Gives the keyboard to a shown window; false when it could not be given.
  virtual bool give_keyboard(std::uint64_t handle) = 0;
};

// The X display named by `display` (or $DISPLAY when empty); nothing when it cannot be opened.
std::unique_ptr<Desktop> open_x11_desktop(const std::string& display = {});

// A desktop of given monitors, windows and a screen filled with one colour.
class FakeDesktop : public Desktop {
 public:
  std::vector<MonitorDesc> monitor_list;
  std::vector<TopLevelWindow> window_list;
  std::uint8_t fill[3] = {0, 0, 0};
  std::vector<std::pair<std::uint64_t, PixelRect>> moves;  // every move_resize asked for
  std::optional<std::pair<std::int32_t, std::int32_t>> pointer_at;

  std::vector<MonitorDesc> monitors() const override { return monitor_list; }
  std::vector<TopLevelWindow> windows() const override { return window_list; }
  std::optional<vl::RgbaImage> capture(PixelRect area) const override;
  std::optional<PixelRect> outer_bounds(std::uint64_t handle) const override;
  std::optional<PixelRect> move_resize(std::uint64_t handle, PixelRect area) override;
  std::optional<std::pair<std::int32_t, std::int32_t>> pointer() const override { return pointer_at; }
  // A fake desktop is managed: nobody but a window manager hands its keyboard over.
  bool window_manager_runs() const override { return true; }
  bool give_keyboard(std::uint64_t) override { return false; }
};

}  // namespace vl_platform
