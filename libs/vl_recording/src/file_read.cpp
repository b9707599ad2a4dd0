/*
 * Reads a whole file into a string with POSIX calls; a failed open or read becomes a FileError
 * with the path and errno.
 */
#include "vl_recording/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl_recording {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

vl::Result<std::string, FileError> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return vl::Err(FileError::io_at(path, last_error()));
  std::string bytes;
  struct stat st {};
  // The size is only a hint for the reservation: the loop reads to end of file even when fstat
  // fails or reports zero.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may overwrite it.
      const auto ec = last_error();
      ::close(fd);
      return vl::Err(FileError::io_at(path, ec));
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace vl_recording
