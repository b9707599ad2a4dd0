/*
 * Start-up decisions kept as free functions with no shared state; update_due is handed the time,
 * which now_seconds supplies in the same unit.
 */
#include "app/shell/start_up.h"

#include "app/base/path_names.h"
#include "app/projects/open_targets.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_project/error.h"
#include "vl_project/package.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace vorelle::shell {

std::optional<std::string> argument_refusal(const std::string& arg) {
  namespace fs = std::filesystem;
  const fs::path path(arg);
  const std::string ext = base::file_extension(path);
  const bool package_name = ext == "vorelle" || ext == "roverireveze";
  std::error_code ec;
  // Does not follow links, so a link to a folder skips the directory branch and is judged by its
  // name alone.
  const fs::file_status status = fs::symlink_status(path, ec);
  // A folder opens only as a package; the loader would refuse any other one.
  if (fs::is_directory(status)) {
    if (package_name || vl_project::is_project_package(path)) return std::nullopt;
    return vl_project::Error{vl_project::Error::NotAPackage{path}}.fmt();
  }
  if (package_name || vl_capture::import::is_video_file(path)) return std::nullopt;
  // Comes after the name tests, so a missing "film.mp4" is not refused here; a missing path with
  // an unaccepted name gets the system's error.
  if (ec) return vl_project::Error::io_at(path, ec).fmt();
  return std::string(projects::kOnlyProjectsAndVideos);
}

bool update_due(bool check_updates, std::optional<std::uint64_t> last_check, std::int64_t now, bool fake_version_set) {
  if (!check_updates) return false;
  if (!last_check || fake_version_set) return true;
  const std::uint64_t n = now < 0 ? 0 : static_cast<std::uint64_t>(now);
  // A last check in the future counts as no time elapsed, where plain unsigned subtraction would
  // wrap to a huge value. With a last check at 1,000, a check is due from 87,400 on.
  const std::uint64_t elapsed = n > *last_check ? n - *last_check : 0;
  return elapsed >= kUpdateCheckInterval;
}

std::int64_t now_seconds() {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return std::max<std::int64_t>(0, s.count());
}

float bar_window_height(float wanted, bool native_handle) { return native_handle ? std::max(wanted, 720.0f) : wanted; }

}  // namespace vorelle::shell
