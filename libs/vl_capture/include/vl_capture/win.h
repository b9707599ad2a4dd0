#pragma once
// Window, display and screen helpers of the recording engine over the platform's desktop.
//
// Every helper takes the desktop it works on; the overloads without one use the X display of
// $DISPLAY and give neutral results (empty lists, nothing, false) when there is none. Scales
// come from each monitor's DPI (1.0 when the server does not say); a logical point is a pixel
// divided by the scale of the monitor the thing belongs to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/sources.h"
#include "vl_core/image.h"
#include "vl_core/result.h"
#include "vl_platform/desktop.h"

namespace vl_capture::win {

// Per-monitor DPI awareness has no X11 counterpart (the server always speaks pixels): kept as
// the once-only call its callers make, doing nothing.
void ensure_dpi_awareness();

struct MonitorInfo {
  std::string device_name;
  std::uint64_t handle = 0;  // the monitor's place in the server's list
  Rect bounds;               // pixels
  double scale = 1.0;
  double refresh_rate = 60.0;
  std::uint32_t number = 0;  // 1 for the server's first monitor, 2 for the next, ...
  bool is_primary = false;
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

struct RawWindow {
  std::string title;
  std::string app_name;
  std::uint64_t handle = 0;
  Rect bounds;  // pixels
  double scale = 1.0;
  std::uint32_t pid = 0;
  bool minimized = false;
};

// DPI / 96, at least 0.5; 1.0 for an unknown (0 or not a number) DPI.
double scale_from_dpi(double dpi);

// Primary first, then by number; equal keys keep the server's order. A rate below 2 Hz
// reads as 60.
std::vector<MonitorInfo> list_monitors(const vl_platform::Desktop& desktop);
std::vector<MonitorInfo> list_monitors();

// The scale of the monitor nearest the pixel (x, y).
double scale_at_point(const vl_platform::Desktop& desktop, double x, double y);
// The same over monitors listed before (1.0 without any).
double scale_at_point(const std::vector<MonitorInfo>& monitors, double x, double y);

// Titled, visible (or minimised), unowned top-level windows that are not tool windows and are
// at least 2x2 pixels, topmost first, each with its monitor's scale and its program's name.
std::vector<RawWindow> enumerate_windows(const vl_platform::Desktop& desktop);

// The file stem of the executable of process `pid`; "" when it cannot be read.
std::string process_name(std::uint32_t pid);
// The stem rule: the last component without its last extension (".bashrc" keeps its dot,
// ".." has none).
std::string file_stem(const std::string& path);

// Moves the window of process `pid` closest to `current` (logical) so that its own area, what
// a recording of it holds, lands on `target` (logical), the window manager's frame around it.
// Returns the bounds the window took (a window with size steps takes the nearest it allows);
// nothing when there is none or the move fails.
std::optional<Rect> move_window(vl_platform::Desktop& desktop, std::uint32_t pid, const Rect& current,
                                const Rect& target);

// A rectangle of width/height `ratio` with the window's height (smaller when that does not
// fit), centred on the window's centre and pushed inside `bounds`.
Rect fit_window_to_ratio(const Rect& window, double ratio, const Rect& bounds);

// The text caret has no X11 counterpart: nothing.
std::optional<std::pair<double, double>> caret_position();

// The pixels of a screen area, alpha 255.
std::optional<vl::RgbaImage> capture_screen_area(const vl_platform::Desktop& desktop, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height);
std::optional<vl::RgbaImage> capture_screen_area(std::int32_t x, std::int32_t y, std::int32_t width,
                                                std::int32_t height);

// Ids of the top-level windows of process `pid`.
std::vector<std::uint32_t> own_window_ids(const vl_platform::Desktop& desktop, std::uint32_t pid);

// A privacy permission a recording can use.
enum class Permission : std::uint8_t { ScreenCapture = 0, InputMonitoring = 1, Microphone = 2, Camera = 3, Accessibility = 4 };

// The system settings page of a permission: "ms-settings:privacy", "...-microphone", "...-webcam".
std::string_view privacy_settings_address(Permission p);
// Opens the page. This system has no such pages: the address is logged and the call succeeds.
vl::Result<void, std::string> open_privacy_settings(Permission p);

// Hides the program's own windows from capture. X11 has no such setting: a recorded request
// and nothing else, so callers and tests see what was asked.
struct CaptureExclusion {
  std::vector<std::uint32_t> excluded;
  void exclude(std::vector<std::uint32_t> ids) { excluded = std::move(ids); }
  void reset() { excluded.clear(); }
};

}  // namespace vl_capture::win
