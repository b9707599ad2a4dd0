/*
 * Judges whether a command-line argument is something to open, whether an update check is due, and
 * how tall the bar's window is. The functions share no state. The current time is a parameter of
 * update_due, so its decision depends on its arguments alone.
 */
#include "app/start_up.h"

#include "vl_core/unicode.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

namespace vorelle::app {

bool is_video_file(const std::string& path) {
  static constexpr std::array<std::string_view, 3> kVideo = {".mov", ".mp4", ".m4v"};
  const std::string ext = vl::unicode::to_lower(std::filesystem::path(path).extension().string());
  return std::find(kVideo.begin(), kVideo.end(), ext) != kVideo.end();
}

bool accept_argument(const std::string& arg) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link itself is examined, not its target, so a link to a folder passes only if its name has
  // an accepted ending.
  if (fs::is_directory(fs::symlink_status(arg, ec))) return true;
  if (is_video_file(arg)) return true;
  const std::string name = fs::path(arg).filename().string();
  if (name == "..") return false;
  const std::size_t dot = name.rfind('.');
  // A leading dot starts no ending: ".vorelle" is refused, "a.vorelle" accepted.
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  return ext == "vorelle" || ext == "roverireveze";
}

bool update_due(bool check_updates, std::optional<std::uint64_t> last_check, std::int64_t now, bool fake_version_set) {
  if (!check_updates) return false;
  if (!last_check || fake_version_set) return true;
  const std::uint64_t n = now < 0 ? 0 : static_cast<std::uint64_t>(now);
  // A last check later than now counts as zero elapsed; the unsigned subtraction would otherwise
  // wrap to a huge value.
  const std::uint64_t elapsed = n > *last_check ? n - *last_check : 0;
  return elapsed >= kUpdateCheckInterval;
}

std::int64_t now_seconds() {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return std::max<std::int64_t>(0, s.count());
}

float bar_window_height(float wanted, bool native_handle) { return native_handle ? std::max(wanted, 720.0f) : wanted; }

}  // namespace vorelle::app
