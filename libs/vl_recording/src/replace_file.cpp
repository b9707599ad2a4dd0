/*
 * Writes files through POSIX calls and returns errno as an error code, with one path that writes
 * in place and one that swaps in a finished file.
 */
#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vl_recording {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code write_fd(int fd, std::string_view bytes) {
  // write may take only part of the bytes, so each round goes on from done.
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

std::error_code write_file(const std::filesystem::path& path, std::string_view bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return last_error();
  std::error_code ec = write_fd(fd, bytes);
  if (!ec && sync && ::fsync(fd) != 0) ec = last_error();
  // The descriptor is closed on every path, but a close error counts only when nothing failed
  // before it.
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

}  // namespace

std::error_code write_whole_file(const std::filesystem::path& target, std::string_view bytes) {
  return write_file(target, bytes, false);
}

std::error_code replace_file(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path temp = target;
  temp.replace_extension("tmp");
  // Synced before the rename, so the target's name is not moved to bytes that have yet to reach
  // the disk.
  std::error_code ec = write_file(temp, bytes, true);
  if (!ec && std::rename(temp.c_str(), target.c_str()) != 0) ec = last_error();
  if (ec) ::unlink(temp.c_str());
  return ec;
}

}  // namespace vl_recording
