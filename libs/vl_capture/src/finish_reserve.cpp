#include "vl_capture/finish_reserve.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vl_capture {

vl::Result<FinishReserve, RecordingError> FinishReserve::hold(const std::filesystem::path& folder,
                                                              std::uint64_t bytes) {
  const std::filesystem::path file = folder / kFinishReserveName;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(RecordingError::io_at(file, std::error_code(errno, std::generic_category())));
  // Allocated blocks, not a sparse file: the room is taken from the disk now.
  const int failed = ::posix_fallocate(fd, 0, off_t(bytes));
  ::close(fd);
  if (failed != 0) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return vl::Err(RecordingError::io_at(file, std::error_code(failed, std::generic_category())));
  }
  return FinishReserve(file);
}

FinishReserve::FinishReserve(FinishReserve&& other) noexcept : file_(std::exchange(other.file_, {})) {}

FinishReserve& FinishReserve::operator=(FinishReserve&& other) noexcept {
  if (this != &other) {
    give_back();
    file_ = std::exchange(other.file_, {});
  }
  return *this;
}

FinishReserve::~FinishReserve() { give_back(); }

void FinishReserve::keep_only(std::uint64_t bytes) {
  if (file_.empty()) return;
  std::error_code ec;
  if (std::filesystem::file_size(file_, ec) > bytes && !ec) std::filesystem::resize_file(file_, bytes, ec);
}

void FinishReserve::give_back() {
  if (file_.empty()) return;
  std::error_code ignored;  // a file that cannot be removed keeps its room, as nothing else can be done
  std::filesystem::remove(std::exchange(file_, {}), ignored);
}

}  // namespace vl_capture
