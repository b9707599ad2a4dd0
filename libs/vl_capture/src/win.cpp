/*
 * Lists monitors and windows, finds the scale at a place, moves windows and takes screen pictures
 * through a vl_platform::Desktop. Window and scale lookups build on list_monitors and choose the
 * nearest monitor, so a point outside all of them still gets a scale. Desktop coordinates are
 * pixels; move_window and its caller speak in pixels divided by the window's scale. Overloads
 * without a desktop open the X11 one themselves and give an empty result if that fails.
 */
#include "vl_capture/win.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>

#include "vl_core/log.h"
#include "vl_core/unicode.h"

namespace vl_capture::win {
namespace {

Rect to_rect(const vl_platform::PixelRect& r) { return {double(r.x), double(r.y), double(r.width), double(r.height)}; }

// Zero inside the rectangle, otherwise measured to its nearest pixel. The last pixel is at x +
// width - 1, so for a width of 1920 from 0, x = 1919 gives 0 and x = 1920 gives 1.
double squared_distance_to(const Rect& r, double x, double y) {
  const double dx = x < r.x ? r.x - x : (x >= r.x + r.width ? x - (r.x + r.width - 1) : 0);
  const double dy = y < r.y ? r.y - y : (y >= r.y + r.height ? y - (r.y + r.height - 1) : 0);
  return dx * dx + dy * dy;
}

const MonitorInfo* nearest(const std::vector<MonitorInfo>& monitors, double x, double y) {
  const MonitorInfo* best = nullptr;
  double best_d = std::numeric_limits<double>::infinity();
  for (const MonitorInfo& m : monitors) {
    const double d = squared_distance_to(m.bounds, x, y);
    // Strictly less, so the first monitor in the list wins a tie; in a list from list_monitors the
    // primary one comes first. An empty list gives null.
    if (d < best_d) {
      best = &m;
      best_d = d;
    }
  }
  return best;
}

// Rounds to the nearest integer and saturates into 32 bits; NaN gives 0.
std::int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // The limits are tested before the cast, which is undefined for values outside 32 bits.
  if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace

void ensure_dpi_awareness() {
  static std::once_flag once;
  std::call_once(once, [] {});
}

double scale_from_dpi(double dpi) {
  // The negation also catches NaN. 96 dpi is a scale of 1, 144 gives 1.5, and anything below 48 is
  // held at 0.5.
  if (!(dpi > 0)) return 1.0;
  return std::max(dpi / 96.0, 0.5);
}

std::vector<MonitorInfo> list_monitors(const vl_platform::Desktop& desktop) {
  ensure_dpi_awareness();
  std::vector<MonitorInfo> out;
  const std::vector<vl_platform::MonitorDesc> monitors = desktop.monitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    MonitorInfo info;
    info.device_name = m.name;
    // handle and number come from the desktop's own order, before the sort below, so they do not
    // tell the position in the returned list.
    info.handle = i;
    info.bounds = to_rect(m.bounds);
    info.scale = scale_from_dpi(m.dpi);
    // Rates below 2, such as a 0, are replaced by 60.
    info.refresh_rate = m.refresh_rate >= 2 ? m.refresh_rate : 60.0;
    info.number = static_cast<std::uint32_t>(i + 1);
    info.is_primary = m.primary;
    out.push_back(std::move(info));
  }
  // Primary monitors come first, the others follow by number.
  std::stable_sort(out.begin(), out.end(), [](const MonitorInfo& a, const MonitorInfo& b) {
    if (a.is_primary != b.is_primary) return a.is_primary;
    return a.number < b.number;
  });
  return out;
}

std::vector<MonitorInfo> list_monitors() {
  auto desktop = vl_platform::open_x11_desktop();
  return desktop ? list_monitors(*desktop) : std::vector<MonitorInfo>{};
}

double scale_at_point(const vl_platform::Desktop& desktop, double x, double y) {
  return scale_at_point(list_monitors(desktop), x, y);
}

double scale_at_point(const std::vector<MonitorInfo>& monitors, double x, double y) {
  // Rounding here also turns NaN into 0, so a point that is not a number is looked up at the
  // origin.
  const MonitorInfo* m = nearest(monitors, saturate_i32(x), saturate_i32(y));
  return m ? m->scale : 1.0;
}

std::vector<RawWindow> enumerate_windows(const vl_platform::Desktop& desktop) {
  const std::vector<MonitorInfo> monitors = list_monitors(desktop);
  std::vector<RawWindow> out;
  for (const vl_platform::TopLevelWindow& w : desktop.windows()) {
    // Tool windows, owned windows, and untitled or tiny ones are left out. move_window searches
    // this same list, so it cannot move them either.
    if (w.tool_window || w.owned || w.title.empty()) continue;
    if (w.bounds.width < 2 || w.bounds.height < 2) continue;
    RawWindow raw;
    raw.title = vl::unicode::to_valid_utf8(w.title);
    raw.handle = w.handle;
    raw.bounds = to_rect(w.bounds);
    // The window's centre decides: one lying across two monitors takes the scale of the monitor
    // that holds its middle.
    const MonitorInfo* m =
        nearest(monitors, raw.bounds.x + raw.bounds.width / 2, raw.bounds.y + raw.bounds.height / 2);
    raw.scale = m ? m->scale : 1.0;
    raw.pid = w.pid;
    raw.minimized = w.minimized;
    // A pid of 0 means no known process, so the name stays empty.
    raw.app_name = w.pid ? process_name(w.pid) : std::string();
    out.push_back(std::move(raw));
  }
  return out;
}

// Drops the folder and the last extension: "/opt/a/tool.bin" gives "tool". A leading dot starts no
// extension, so ".tool" stays whole.
std::string file_stem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// The name comes from the /proc link to the program. If the link cannot be read, for instance
// because the process has ended, the result is empty.
std::string process_name(std::uint32_t pid) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return {};
  return vl::unicode::to_valid_utf8(file_stem(exe.string()));
}

std::optional<Rect> move_window(vl_platform::Desktop& desktop, std::uint32_t pid, const Rect& current,
                                const Rect& target) {
  ensure_dpi_awareness();
  const RawWindow* best = nullptr;
  double best_d = std::numeric_limits<double>::infinity();
  // Must outlive the loop, as best points into it.
  const std::vector<RawWindow> windows = enumerate_windows(desktop);
  for (const RawWindow& w : windows) {
    if (w.pid != pid) continue;
    const double s = w.scale;
    // Among the process's windows the closest match is taken, by the sum of the differences in
    // position and size. Pixels are divided by the window's scale first: at scale 1.5, x = 150
    // matches a current.x of 100.
    const double d = std::fabs(w.bounds.x / s - current.x) + std::fabs(w.bounds.y / s - current.y) +
                     std::fabs(w.bounds.width / s - current.width) + std::fabs(w.bounds.height / s - current.height);
    if (!best || d < best_d) {  // strictly closer: the higher window wins a tie
      best = &w;
      best_d = d;
    }
  }
  if (!best) return std::nullopt;
  const double s = best->scale;
  // The scale from before the move is used both ways, even if the window lands on a monitor with
  // another one.
  const auto got = desktop.move_resize(best->handle, {saturate_i32(target.x * s), saturate_i32(target.y * s),
                                                      saturate_i32(target.width * s), saturate_i32(target.height * s)});
  if (!got) return std::nullopt;
  // The rectangle returned is the one the desktop reports after the move, not the target asked
  // for.
  const Rect r = to_rect(*got);
  return Rect{r.x / s, r.y / s, r.width / s, r.height / s};
}

// Keeps the window's height and derives the width from it, shrinking both if they exceed the
// bounds but never enlarging. A 1600x900 window at 0,0 with ratio 1 in bounds of 1000x1000 at 0,0
// becomes 900x900; centring would put x at 350, and the clamp moves it to 100.
Rect fit_window_to_ratio(const Rect& window, double ratio, const Rect& bounds) {
  double factor = std::fmin(bounds.width / (window.height * ratio), bounds.height / window.height);
  factor = std::fmin(factor, 1.0);
  if (std::isnan(factor)) factor = 1.0;
  const double width = std::round(window.height * ratio * factor);
  const double height = std::round(window.height * factor);
  // A range left empty by rounding puts the rectangle at the bounds' start.
  const auto clamp = [](double v, double lo, double hi) { return hi < lo ? lo : std::clamp(v, lo, hi); };
  const double x = std::round(clamp(window.x + window.width / 2 - width / 2, bounds.x, bounds.x + bounds.width - width));
  const double y =
      std::round(clamp(window.y + window.height / 2 - height / 2, bounds.y, bounds.y + bounds.height - height));
  return {x, y, width, height};
}

std::optional<std::pair<double, double>> caret_position() { return std::nullopt; }

std::string_view privacy_settings_address(Permission p) {
  switch (p) {
    case Permission::Microphone: return "ms-settings:privacy-microphone";
    case Permission::Camera: return "ms-settings:privacy-webcam";
    default: return "ms-settings:privacy";
  }
}

vl::Result<void, std::string> open_privacy_settings(Permission p) {
  vl::log::info("vl_recording", "privacy settings asked for: " + std::string(privacy_settings_address(p)));
  return {};
}

std::optional<vl::RgbaImage> capture_screen_area(const vl_platform::Desktop& desktop, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  ensure_dpi_awareness();
  auto image = desktop.capture({x, y, width, height});
  if (!image) return std::nullopt;
  return std::move(*image);
}

std::optional<vl::RgbaImage> capture_screen_area(std::int32_t x, std::int32_t y, std::int32_t width,
                                                std::int32_t height) {
  // Checked here as well, so that an empty area does not open a desktop for nothing.
  if (width <= 0 || height <= 0) return std::nullopt;
  auto desktop = vl_platform::open_x11_desktop();
  if (!desktop) return std::nullopt;
  return capture_screen_area(*desktop, x, y, width, height);
}

std::vector<std::uint32_t> own_window_ids(const vl_platform::Desktop& desktop, std::uint32_t pid) {
  std::vector<std::uint32_t> ids;
  // Unlike enumerate_windows this filters by pid alone, so untitled, owned and tool windows are
  // included.
  for (const vl_platform::TopLevelWindow& w : desktop.windows())
    if (w.pid == pid) ids.push_back(static_cast<std::uint32_t>(w.handle));
  return ids;
}

}  // namespace vl_capture::win
