#include "vl_capture/finish_reserve.h"

#include "vl_capture/left_recordings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vl_capture {

vl::Result<FinishReserve, RecordingError> FinishReserve::hold(const std::filesystem::path& folder,
                                                              std::uint64_t bytes) {
  // The room a killed recording beside it still holds comes back before this one takes its own.
  (void)tidy_left_recordings(folder);
  const std::filesystem::path file = folder / kFinishReserveName;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(RecordingError::io_at(file, std::error_code(errno, std::generic_category())));
  // Locked from its first moment to its removal: a held reserve is never taken for a left one.
  (void)::flock(fd, LOCK_EX);
  // Allocated blocks, not a sparse file: the room is taken from the disk now.
  const int failed = ::posix_fallocate(fd, 0, off_t(bytes));
  if (failed != 0) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ::close(fd);
    return vl::Err(RecordingError::io_at(file, std::error_code(failed, std::generic_category())));
  }
  return FinishReserve(file, fd);
}

FinishReserve::FinishReserve(FinishReserve&& other) noexcept
    : file_(std::exchange(other.file_, {})), lock_(std::exchange(other.lock_, -1)) {}

FinishReserve& FinishReserve::operator=(FinishReserve&& other) noexcept {
  if (this != &other) {
    give_back();
    file_ = std::exchange(other.file_, {});
    lock_ = std::exchange(other.lock_, -1);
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
  if (lock_ >= 0) ::close(std::exchange(lock_, -1));  // removed first: never seen unheld while there
}

}  // namespace vl_capture
