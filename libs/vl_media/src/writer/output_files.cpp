/*
 * Creates the export's side files under names that no other file has, trying up to kAttempts names
 * when one is taken. A partial output carries its process id in its name, and that id is what lets
 * a later export in the same folder tell a leftover from a file still being written. The chapters
 * file is written in full here, while the partial output is left empty.
 */
#include "output_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>

namespace vl_media::writer {
namespace {

namespace fs = std::filesystem;

constexpr int kAttempts = 100;

std::error_code last_error() { return {errno, std::generic_category()}; }

// A clock set before 1970 gives "0", which keeps a minus sign out of the file name.
std::string nanoseconds_since_epoch() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return std::to_string(ns > 0 ? ns : 0);
}

// Opens `path` only if it does not exist yet. -1 with errno on failure.
int create_new(const fs::path& path, mode_t mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
}

// The process id in a partial output's name ("movie.vl-partial-<pid>-<n>.mp4"); none for a
// name of another form.
std::optional<pid_t> partial_owner(const std::string& name) {
  constexpr std::string_view kMark = ".vl-partial-";
  // The last mark counts: a GIF palette's partial has two, as in
  // "a.vl-partial-412-0.vl-partial-412-1.png".
  const std::size_t at = name.rfind(kMark);
  if (at == std::string::npos) return std::nullopt;
  const char* first = name.data() + at + kMark.size();
  const char* last = name.data() + name.size();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(first, last, pid);
  // from_chars accepts a minus sign, and kill() takes 0 or a negative number for a process group,
  // so only positive ids pass.
  if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0) return std::nullopt;
  const char* counter = end + 1;
  unsigned n = 0;
  const auto [after, counter_error] = std::from_chars(counter, last, n);
  if (counter_error != std::errc() || after == counter || (after != last && *after != '.')) return std::nullopt;
  return pid;
}

// Signal 0 only asks whether the process exists. EPERM means that it does, under another user, so
// only ESRCH counts as gone.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void remove_orphaned_partials(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<pid_t> owner = partial_owner(it->path().filename().string());
    // Our own partials stay, as another writer in this process may still be filling them.
    if (!owner || *owner == ::getpid() || !process_gone(*owner)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

vl::Result<fs::path, MediaError> write_chapters_file(std::string_view text) {
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path(ec);
  if (ec) return vl::Err(MediaError::io_error(ec));
  const std::string prefix = "vl-chapters-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const fs::path path = dir / (prefix + nanoseconds_since_epoch() + ".txt");
    const int fd = create_new(path, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // taken: a fresh clock reading gives a new name
      return vl::Err(MediaError::io_error(last_error()));
    }
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Read before close(), which may change errno; a write of 0 bytes sets none, so it is
        // reported as a plain I/O error.
        const std::error_code write_error = n < 0 ? last_error() : std::make_error_code(std::errc::io_error);
        ::close(fd);
        fs::remove(path, ec);
        return vl::Err(MediaError::io_error(write_error));
      }
      done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on closing.
    if (::close(fd) != 0) {
      const std::error_code close_error = last_error();
      fs::remove(path, ec);
      return vl::Err(MediaError::io_error(close_error));
    }
    return path;
  }
  return vl::Err(MediaError::io_error(std::make_error_code(std::errc::file_exists)));
}

vl::Result<fs::path, MediaError> create_partial_output(const fs::path& output) {
  static std::atomic<unsigned> counter{0};
  // A bare "movie.mp4" has an empty parent path, which directory_iterator cannot open, hence ".".
  remove_orphaned_partials(output.parent_path().empty() ? fs::path(".") : output.parent_path());
  const std::string stem = output.stem().string() + ".vl-partial-" + std::to_string(::getpid()) + "-";
  const std::string ext = output.extension().string();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The shared counter moves on with each try, so threads exporting to the same name get
    // different files, and a taken number is not tried twice.
    const fs::path path = output.parent_path() / (stem + std::to_string(counter++) + ext);
    const int fd = create_new(path, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return vl::Err(MediaError::io_error(last_error()));
  }
  return vl::Err(MediaError::io_error(std::make_error_code(std::errc::file_exists)));
}

}  // namespace vl_media::writer
