#include "vl_project/file_io.h"

#include "vl_recording/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl_project {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

vl::Result<std::string, Error> read_file(const std::filesystem::path& path) {
  auto bytes = vl_recording::read_file(path);
  if (!bytes) return vl::Err(Error::from(std::move(bytes).error()));
  return std::move(*bytes);
}

vl::Result<void, Error> write_file(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(Error::io_at(path, last_error()));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto ec = last_error();
      ::close(fd);
      return vl::Err(Error::io_at(path, ec));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return vl::Err(Error::io_at(path, last_error()));
  return {};
}

bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace vl_project
