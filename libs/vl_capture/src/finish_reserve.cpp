#include "vl_capture/finish_reserve.h"

#include "vl_capture/left_recordings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace vl_capture {
namespace {

// The reserve files this program holds, for make_room_for_write.
struct HeldReserves {
  std::mutex mutex;
  std::set<std::filesystem::path> files;
};

HeldReserves& held() {
  static HeldReserves reserves;
  return reserves;
}

// How often give_as_the_disk_fills looks: a statvfs is cheap, and a segment that closes between
// the disk's filling and the next look is lost.
constexpr auto kGiveLookEvery = std::chrono::milliseconds(5);

// Gives back what `file` holds beyond `bytes`.
void shrink_locked(const std::filesystem::path& file, std::uint64_t bytes) {
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) > bytes && !ec) std::filesystem::resize_file(file, bytes, ec);
}

}  // namespace

void make_room_for_write(const std::filesystem::path& folder, std::uint64_t bytes) {
  HeldReserves& h = held();
  std::lock_guard lock(h.mutex);
  const std::filesystem::path file = folder / kFinishReserveName;
  if (!h.files.contains(file)) return;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec) std::filesystem::resize_file(file, size - std::min<std::uintmax_t>(size, bytes), ec);
}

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
  {
    std::lock_guard lock(held().mutex);
    held().files.insert(file);
  }
  return FinishReserve(file, fd);
}

FinishReserve::FinishReserve(FinishReserve&& other) noexcept
    : file_(std::exchange(other.file_, {})), lock_(std::exchange(other.lock_, -1)), giver_(std::move(other.giver_)) {}

FinishReserve& FinishReserve::operator=(FinishReserve&& other) noexcept {
  if (this != &other) {
    give_back();
    file_ = std::exchange(other.file_, {});
    lock_ = std::exchange(other.lock_, -1);
    giver_ = std::move(other.giver_);
  }
  return *this;
}

FinishReserve::~FinishReserve() { give_back(); }

void FinishReserve::keep_only(std::uint64_t bytes) {
  if (file_.empty()) return;
  std::lock_guard lock(held().mutex);
  shrink_locked(file_, bytes);
}

void FinishReserve::grow_to(std::uint64_t bytes) {
  if (file_.empty() || lock_ < 0) return;
  std::lock_guard lock(held().mutex);
  std::error_code ec;
  const std::uintmax_t had = std::filesystem::file_size(file_, ec);
  if (ec || had >= bytes) return;
  // A disk that gives part of it keeps none of that part: what it has left is the recorders'.
  if (::posix_fallocate(lock_, 0, off_t(bytes)) != 0) shrink_locked(file_, had);
}

void FinishReserve::give_as_the_disk_fills(std::function<std::optional<std::uint64_t>()> free_bytes,
                                           std::uint64_t wanted, std::uint64_t kept) {
  if (file_.empty() || giver_.joinable() || !free_bytes) return;
  auto give = [file = file_, free_bytes = std::move(free_bytes), wanted, kept](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock wait_lock(mutex);
    // Nothing wakes it but the stop: each wait ends at its time or at the stop.
    std::optional<std::uint64_t> free_before;
    while (!woken.wait_for(wait_lock, stop, kGiveLookEvery, [&stop] { return stop.stop_requested(); })) {
      const std::optional<std::uint64_t> free = free_bytes();
      // Room given while the other program still fills the disk would be its own: only a disk
      // that nothing takes from since the last look is given any.
      const bool filling = !free_before || !free || *free < *free_before;
      free_before = free;
      if (filling || *free >= wanted) continue;
      std::lock_guard lock(held().mutex);
      std::error_code ec;
      const std::uintmax_t holds = std::filesystem::file_size(file, ec);
      if (ec || holds <= kept) continue;
      shrink_locked(file, std::max<std::uint64_t>(kept, holds - std::min<std::uintmax_t>(holds, wanted - *free)));
    }
  };
  try {
    giver_ = std::jthread(std::move(give));
  } catch (const std::system_error&) {
    // No thread to be had: the room is given at the finish only, as before any of this.
  }
}

void FinishReserve::lend_to(const std::filesystem::path& file, std::uint64_t bytes) {
  if (file_.empty()) return;
  std::lock_guard lock(held().mutex);
  std::error_code ec;
  const std::uintmax_t held_bytes = std::filesystem::file_size(file_, ec);
  if (ec) return;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    const std::uintmax_t lent = std::min<std::uintmax_t>(held_bytes, bytes);
    std::filesystem::resize_file(file_, held_bytes - lent, ec);
    if (!ec) (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, off_t(lent));
  }
  ::close(fd);
}

void FinishReserve::give_back() {
  // Its looks end first: they never see the file of a reserve given back.
  if (giver_.joinable()) {
    giver_.request_stop();
    giver_.join();
  }
  if (file_.empty()) return;
  std::error_code ignored;  // a file that cannot be removed keeps its room, as nothing else can be done
  {
    std::lock_guard lock(held().mutex);
    held().files.erase(file_);
  }
  std::filesystem::remove(std::exchange(file_, {}), ignored);
  if (lock_ >= 0) ::close(std::exchange(lock_, -1));  // removed first: never seen unheld while there
}

}  // namespace vl_capture
