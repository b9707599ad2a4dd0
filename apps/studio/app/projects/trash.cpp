/*
 * Moves files and folders into the Trash by reserving a name first and renaming second. claim_name
 * writes the .trashinfo record that reserves the name, move_to_recycle_bin then renames the item
 * to it, and a failed rename takes the record away again. The patient variant repeats the whole
 * sequence, and trash_recording adds the update of the recent list. Errors travel as text, with an
 * empty optional meaning success.
 */
#include "app/projects/trash.h"

#include "vl_core/known_folders.h"
#include "vl_core/local_time.h"
#include "vl_core/percent_encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace vorelle::projects {
namespace fs = std::filesystem;

// RFC 3986 path characters stay as they are.
std::string trashinfo_path(const std::string& s) { return vl::percent_encode(s, "/-._~!$&'()*+,;=:@"); }

namespace {

std::string failure(const std::string& why, const fs::path& p) {
  return "cannot move to the Trash (" + why + " for " + p.string() + ")";
}

std::string local_time_stamp() { return vl::local_time_text(std::time(nullptr), "%Y-%m-%dT%H:%M:%S"); }

// Claims a free name in the Trash by creating its .trashinfo exclusively (so two programs
// trashing the same name at once cannot both take it); the name, or the error text.
std::optional<std::string> claim_name(const fs::path& trash, const std::string& base, const fs::path& original,
                                      std::string& error) {
  const std::string info = "[Trash Info]\nPath=" + trashinfo_path(original.string()) +
                           "\nDeletionDate=" + local_time_stamp() + "\n";
  // The number goes before the extension: a second "clip.vorelle" becomes "clip 2.vorelle". A
  // leading dot does not start an extension, so ".notes" becomes ".notes 2".
  const std::size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : stem + " " + std::to_string(n) + ext;
    std::error_code ec;
    // An item can lie in files without a record in info, so both places are checked; otherwise the
    // later rename could replace an existing file.
    if (fs::exists(fs::symlink_status(trash / "files" / name, ec))) continue;
    const fs::path info_path = trash / "info" / (name + ".trashinfo");
    const int fd = ::open(info_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A taken name moves on to the next number. Other errors, such as a denied permission, would
      // repeat for every name and end the search at once.
      if (errno == EEXIST) continue;
      error = std::error_code(errno, std::generic_category()).message();
      return std::nullopt;
    }
    const bool ok = ::write(fd, info.data(), info.size()) == ssize_t(info.size());
    ::close(fd);
    if (!ok) {
      error = "the .trashinfo could not be written";
      fs::remove(info_path, ec);
      return std::nullopt;
    }
    return name;
  }
  error = "no free name in the Trash";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> move_to_recycle_bin(const fs::path& path) {
  if (path.empty()) return "cannot make an empty path absolute";
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) return ec.message();
  abs = abs.lexically_normal();
  // A trailing slash leaves an empty filename, which would give the Trash entry no name: "/a/b/"
  // becomes "/a/b". The root has no relative part and is left alone.
  if (abs.has_relative_path() && abs.filename().empty()) abs = abs.parent_path();
  // The link itself is looked at, not its target, so a dangling link can still be moved.
  if (!fs::exists(fs::symlink_status(abs, ec))) return failure("no such file or folder", abs);
  auto data = vl::user_data_dir();
  if (!data) return failure("no Trash folder (no home folder)", abs);
  const fs::path trash = *data / "Trash";
  fs::create_directories(trash / "files", ec);
  fs::create_directories(trash / "info", ec);
  if (ec) return failure(ec.message(), abs);

  std::string error;
  auto name = claim_name(trash, abs.filename().string(), abs, error);
  if (!name) return failure(error, abs);
  // A rename moves the whole folder at once. Across file systems it fails, and then the item
  // stays where it is: copying and deleting it here could lose it half-way.
  fs::rename(abs, trash / "files" / *name, ec);
  // Without its item the record would show a phantom entry and keep the name taken, so it is
  // removed; the error of that removal must not replace the rename's.
  if (ec) {
    std::error_code ignored;
    fs::remove(trash / "info" / (*name + ".trashinfo"), ignored);
    return failure(ec.message(), abs);
  }
  return std::nullopt;
}

std::optional<std::string> move_to_recycle_bin_patiently(const fs::path& folder, const Pause& pause) {
  std::optional<std::string> last;
  for (int attempt = 0; attempt < 30; ++attempt) {
    // The pause comes before each retry and not after the last failure, so 30 attempts wait 29
    // times, about 2.9 s in all. Every kind of error is retried.
    if (attempt > 0) {
      if (pause) pause(std::chrono::milliseconds(100));
      else std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    last = move_to_recycle_bin(folder);
    if (!last) break;
  }
  return last;
}

std::optional<std::string> trash_recording(base::Prefs& prefs, const fs::path& folder, const Pause& pause) {
  // The move comes first, so a project that could not be moved stays listed.
  if (auto error = move_to_recycle_bin_patiently(folder, pause)) return error;
  base::prefs::forget_recent(prefs, folder);
  return std::nullopt;
}

}  // namespace vorelle::projects
