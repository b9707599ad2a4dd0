#include "app/screens/recorder/launch_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "vl_capture/disk_room.h"
#include "vl_core/local_time.h"
#include "vl_core/version.h"

namespace vorelle::recorder::launch {

namespace {
// Bytes as a file manager shows them: "4.2 MB".
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  return text;
}
}  // namespace

std::uint64_t room_to_start() { return vl_capture::kFinishReserveBytes + vl_capture::room_to_finish(0); }

std::optional<std::string> room_refusal(std::optional<std::uint64_t> free) {
  if (!free || *free >= room_to_start()) return std::nullopt;
  return "There is not enough free space to record: the disk of the recordings has " + megabytes(*free) +
         " free, and a recording needs at least " + megabytes(room_to_start()) +
         " to start. Free some space on it, then record again.";
}

std::optional<vl_capture::DisplayInfo> choose_display(const std::vector<vl_capture::DisplayInfo>& displays,
                                                      const std::optional<std::string>& display_id) {
  if (display_id)
    for (const auto& d : displays)
      if (std::to_string(d.id) == *display_id) return d;
  for (const auto& d : displays)
    if (d.is_primary) return d;
  if (displays.empty()) return std::nullopt;
  return displays.front();
}

vl_capture::Rect area_rect(const recorder::RecordingRequest::Region& r, const vl_capture::Rect& d) {
  const double left = std::max(r.x, d.x), right = std::min(r.x + r.width, d.x + d.width);
  const double top = std::max(r.y, d.y), bottom = std::min(r.y + r.height, d.y + d.height);
  vl_capture::Rect out;
  out.x = std::round(left);
  out.y = std::round(top);
  out.width = 2 * std::floor(std::max(right - left, 32.0) / 2);
  out.height = 2 * std::floor(std::max(bottom - top, 32.0) / 2);
  return out;
}

std::optional<std::uint32_t> parse_window_id(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

vl::Result<vl_capture::RecordingOptions, std::string> recorder_options(
    const recorder::RecordingRequest& request, const std::filesystem::path& folder,
    const std::vector<vl_capture::DisplayInfo>& displays, std::vector<std::uint32_t> own_windows) {
  const auto display = choose_display(displays, request.display_id);
  if (!display) return vl::Err(std::string("no display found"));
  vl_capture::RecordingOptions o;
  o.output_dir = folder;
  o.excluded_window_ids = std::move(own_windows);
  o.version = std::string(vl::kRecorderVersion);
  o.microphone = request.microphone_id;
  o.camera = request.camera_id;
  if (request.kind == recorder::SourceKind::Window && request.window_id) o.window_id = parse_window_id(*request.window_id);
  const bool area = request.kind != recorder::SourceKind::Display && request.region;
  if (area) o.target.kind = vl_capture::CaptureTarget::Area{display->id, area_rect(*request.region, display->bounds)};
  else o.target.kind = vl_capture::CaptureTarget::Display{display->id};
  o.quality = 0.85;
  o.fps = 60;
  o.system_audio = request.record_system_audio;
  o.capture_keystrokes = request.record_input;
  o.record_input = request.record_input;
  o.exclude_desktop_icons = false;
  return o;
}

std::string folder_name(recorder::SourceKind kind, const std::tm& local) {
  static constexpr std::array<const char*, 3> kLabels{"Display", "Window", "Area"};
  return std::string(kLabels[static_cast<std::size_t>(kind)]) + " " + vl::time_text(local, "%Y-%m-%d %H.%M.%S");
}

std::string project_name(const std::filesystem::path& folder) {
  std::filesystem::path p = folder;
  if (!p.has_filename()) p = p.parent_path();
  const std::string name = p.filename().string();
  return name.empty() ? "Recording" : name;
}

}  // namespace vorelle::recorder::launch
