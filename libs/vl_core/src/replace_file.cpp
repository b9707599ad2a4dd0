/*
 * Puts new content under a file name by writing a temporary file and renaming it over the target,
 * so that a reader opening the target finds either the old content or the new. Both replace_file
 * and copy_file_replacing end in commit_file, and remove the temporary file when a step fails.
 * write_whole_file takes no such care: it truncates the target and writes in place, without a
 * flush.
 */
#include "vl_core/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vl {
namespace fs = std::filesystem;
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// write may take fewer bytes than asked, so the loop goes on from what is done: if 4 of 10 bytes
// go, the next call offers 6 from offset 4.
std::error_code write_fd(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code write_file(const fs::path& path, std::string_view bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return last_error();
  std::error_code ec = write_fd(fd, bytes);
  if (!ec && sync && ::fsync(fd) != 0) ec = last_error();
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

// fsync needs a descriptor: a folder opens read-only, a file for writing (some systems refuse
// fsync on a read-only descriptor of a file).
std::error_code sync_path(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = last_error();
  ::close(fd);
  return ec;
}

// A bare name such as "a.txt" has an empty parent, which open would refuse, so it becomes ".".
fs::path folder_of(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

// The order matters: the bytes are flushed before the target's name points to them, and the
// folder's flush then makes the rename itself last. Both paths must be on one file system, or
// rename fails.
Result<void, ReplaceError> commit_file(const fs::path& temporary, const fs::path& target) {
  if (auto ec = sync_path(temporary, O_WRONLY)) return Err(ReplaceError{temporary, ec});
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return Err(ReplaceError{target, last_error()});
  if (auto ec = sync_path(folder_of(target), O_RDONLY | O_DIRECTORY)) return Err(ReplaceError{target, ec});
  return {};
}

Result<void, ReplaceError> replace_file_via(const fs::path& temporary, const fs::path& target, std::string_view bytes) {
  // The temporary file's own flush happens here, while it is open; commit_file flushes again,
  // which costs nothing when nothing is dirty.
  if (auto ec = write_file(temporary, bytes, true)) return Err(ReplaceError{temporary, ec});
  return commit_file(temporary, target);
}

std::error_code replace_file(const fs::path& target, std::string_view bytes) {
  fs::path temporary = target;
  temporary.replace_extension("tmp");
  auto done = replace_file_via(temporary, target, bytes);
  if (done) return {};
  ::unlink(temporary.c_str());
  return done.error().code;
}

std::error_code copy_file_replacing(const fs::path& source, const fs::path& target) {
  fs::path temporary = target;
  temporary += ".tmp";
  std::error_code ec;
  if (fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec) && !ec) {
    auto done = commit_file(temporary, target);
    if (done) return {};
    ec = done.error().code;
  }
  ::unlink(temporary.c_str());
  // Keeps a copy that failed without setting an error from being returned as success.
  return ec ? ec : std::make_error_code(std::errc::io_error);
}

std::error_code write_whole_file(const fs::path& target, std::string_view bytes) { return write_file(target, bytes, false); }

}  // namespace vl
