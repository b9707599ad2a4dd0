/*
 * Lists what can be recorded: displays, windows, microphones and cameras. Displays and windows
 * come from an X11 desktop, with bounds divided by their scale, while microphones come from the
 * audio host and cameras from the kernel's device folder. A source that cannot be reached gives an
 * empty list instead of an error, so the others are still offered. The overloads that take a
 * desktop or a host do the work, and those without open the default one.
 */
#include "vl_capture/discover.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vl_capture/win.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"

namespace vl_capture {
namespace {

// Turns device pixels into scaled units: a width of 3840 at scale 2 becomes 1920. The scale must
// not be zero.
Rect divided(const Rect& r, double s) { return {r.x / s, r.y / s, r.width / s, r.height / s}; }

constexpr std::string_view kLavfiCamera = "lavfi:testsrc=size=1280x720:rate=30";

// Video4Linux capture nodes (index 0; higher indexes are metadata nodes of the same device).
std::vector<std::pair<std::string, std::string>> v4l2_devices() {
  std::vector<std::pair<std::string, std::string>> out;
  std::error_code ec;
  const std::filesystem::path sys = "/sys/class/video4linux";
  std::vector<std::filesystem::path> nodes;
  // With the error code passed in, a missing folder gives an empty loop and not an exception, so a
  // machine without cameras gets an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(sys, ec)) nodes.push_back(entry.path());
  // Directory order is unspecified, and the first camera is the one cameras_from flags. The order
  // is that of text, so video10 comes before video2.
  std::sort(nodes.begin(), nodes.end());
  for (const auto& node : nodes) {
    std::string index, name;
    std::ifstream(node / "index") >> index;
    // A node without a readable index is kept; only one that states an index other than 0 is
    // dropped.
    if (!index.empty() && index != "0") continue;
    std::getline(std::ifstream(node / "name"), name);
    if (name.empty()) name = node.filename().string();
    out.emplace_back("/dev/" + node.filename().string(), vl::unicode::to_valid_utf8(name));
  }
  return out;
}

}  // namespace

namespace discover {

std::vector<DisplayInfo> list_displays(const vl_platform::Desktop& desktop) {
  std::vector<DisplayInfo> out;
  for (const win::MonitorInfo& m : win::list_monitors(desktop)) {
    DisplayInfo d;
    d.id = m.number;
    d.name = "Display " + std::to_string(m.number) + (m.is_primary ? " (primary)" : "");
    d.bounds = divided(m.bounds, m.scale);
    d.scale = m.scale;
    d.refresh_rate = m.refresh_rate;
    d.is_primary = m.is_primary;
    out.push_back(std::move(d));
  }
  const bool any_primary = std::any_of(out.begin(), out.end(), [](const DisplayInfo& d) { return d.is_primary; });
  // Makes sure a list that is not empty has a primary display, even when the desktop names none.
  if (!any_primary && !out.empty()) out.front().is_primary = true;
  return out;
}

std::vector<DisplayInfo> list_displays() {
  auto desktop = vl_platform::open_x11_desktop();
  return desktop ? list_displays(*desktop) : std::vector<DisplayInfo>{};
}

// The name serves as id as well, so the default is found by comparing names, and devices that
// share the default's name are all marked.
std::vector<AudioDevice> microphones_from(const std::vector<std::string>& names,
                                          const std::optional<std::string>& default_name) {
  std::vector<AudioDevice> out;
  for (const std::string& name : names) out.push_back({name, name, default_name && *default_name == name});
  return out;
}

std::vector<AudioDevice> list_microphones(vl_platform::audio::Host& host) {
  auto devices = host.devices();
  if (!devices) return {};
  std::vector<std::string> names;
  for (const auto& d : *devices) {
    if (d->flow() != vl_platform::audio::DataFlow::Capture) continue;
    // A device that cannot tell its name is left out, as it would have no id.
    if (auto name = d->name()) names.push_back(*name);
  }
  std::optional<std::string> default_name;
  if (auto def = host.default_input()) {
    if (auto name = def->name()) default_name = *name;
  }
  return microphones_from(names, default_name);
}

std::vector<AudioDevice> list_microphones() { return list_microphones(*vl_platform::audio::default_host()); }

std::vector<CameraDevice> cameras_from(const std::vector<std::pair<std::string, std::string>>& id_and_name) {
  std::vector<CameraDevice> out;
  // out.empty() is read before the element goes in, so it is true for the first camera and false
  // for the rest.
  for (const auto& [id, name] : id_and_name) out.push_back({id, name, out.empty()});
  return out;
}

std::vector<CameraDevice> list_cameras() {
  auto devices = v4l2_devices();
  // The test picture goes last, so it is the flagged camera only when no real device was found.
  if (vl::env::value("VL_WIN_CAPTURE") == "lavfi") devices.emplace_back(kLavfiCamera, kLavfiCamera);
  return cameras_from(devices);
}

// Takes the quoted names marked "(video)" from an ffmpeg device listing. From [dshow @ 1] "Cam"
// (video) the part after "] " is "Cam" (video), which gives Cam. Lines with another mark, no
// closing quote or other text before the quote are skipped, and a repeated name is kept once, at
// its first place.
std::vector<std::string> parse_dshow_video_devices(std::string_view listing) {
  std::vector<std::string> names;
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    // A last line without a newline is still read: substr takes all that is left, and the listing
    // then becomes empty, which ends the loop.
    listing = end == std::string_view::npos ? std::string_view{} : listing.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t prefix = line.find("] ");
    if (prefix == std::string_view::npos) continue;
    const std::string_view rest = vl::unicode::trim(line.substr(prefix + 2));
    if (rest.empty() || rest.front() != '"') continue;
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) continue;
    const std::string_view name = rest.substr(1, close - 1);
    if (name.empty() || vl::unicode::trim(rest.substr(close + 1)) != "(video)") continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

DiscoveredSources discover_sources(const vl_platform::Desktop& desktop) {
  DiscoveredSources s;
  s.displays = list_displays(desktop);
  // Leaves out minimized windows and those of this process, so the recorder does not offer itself.
  s.windows = win::list_windows(desktop, true, static_cast<std::uint32_t>(::getpid()));
  s.microphones = list_microphones();
  s.cameras = list_cameras();
  return s;
}

DiscoveredSources discover_sources() {
  auto desktop = vl_platform::open_x11_desktop();
  if (desktop) return discover_sources(*desktop);
  // Without a desktop, displays and windows stay empty, but sound and cameras do not depend on it
  // and are still listed.
  DiscoveredSources s;
  s.microphones = list_microphones();
  s.cameras = list_cameras();
  return s;
}

}  // namespace discover

namespace win {

std::vector<WindowInfo> list_windows(const vl_platform::Desktop& desktop, bool on_screen_only, std::uint32_t own_pid) {
  ensure_dpi_awareness();
  std::vector<WindowInfo> out;
  for (RawWindow& w : enumerate_windows(desktop)) {
    if (w.pid == own_pid) continue;
    if (on_screen_only && w.minimized) continue;
    WindowInfo info;
    info.id = static_cast<std::uint32_t>(w.handle);
    info.title = std::move(w.title);
    // Must come before the next line, which moves app_name away.
    info.app_id = vl::unicode::to_lower(w.app_name);
    info.app_name = std::move(w.app_name);
    info.bounds = divided(w.bounds, w.scale);
    info.pid = w.pid;
    info.on_screen = !w.minimized;
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<WindowInfo> list_windows(bool on_screen_only) {
  auto desktop = vl_platform::open_x11_desktop();
  if (!desktop) return {};
  return list_windows(*desktop, on_screen_only, static_cast<std::uint32_t>(::getpid()));
}

}  // namespace win
}  // namespace vl_capture
