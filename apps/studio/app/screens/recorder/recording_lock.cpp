#include "app/screens/recorder/recording_lock.h"

#include "vl_core/known_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace vorelle::recorder {

std::filesystem::path recording_lock_file() {
  if (auto data = vl::app_data_dir()) return *data / "recording.lock";
  return vl::recordings_dir().parent_path() / "vorelle-recording.lock";
}

std::optional<RecordingLock> RecordingLock::take(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return RecordingLock(-1);
  int locked = 0;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    const std::string pid = std::to_string(::getpid());
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.data(), pid.size()) != ssize_t(pid.size())) {
      // The lock holds all the same; only the holder's name is missing.
    }
    return RecordingLock(fd);
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  if (held) return std::nullopt;
  return RecordingLock(-1);
}

bool RecordingLock::held_elsewhere(const std::filesystem::path& file) { return !take(file).has_value(); }

std::optional<int> RecordingLock::holder(const std::filesystem::path& file) {
  if (!held_elsewhere(file)) return std::nullopt;
  std::ifstream in(file);
  int pid = 0;
  if (!(in >> pid) || pid <= 0) return std::nullopt;
  return pid;
}

RecordingLock::RecordingLock(RecordingLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RecordingLock& RecordingLock::operator=(RecordingLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

RecordingLock::~RecordingLock() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

}  // namespace vorelle::recorder
