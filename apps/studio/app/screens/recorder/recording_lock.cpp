#include "app/screens/recorder/recording_lock.h"

#include "ui/disk_writer.h"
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

namespace {

// The lock on `file` without its holder's name: its descriptor, -1 for a file that cannot be
// opened, none while another program holds it. Nothing here writes: on a frozen disk, opening a
// file that exists, making a folder that exists and flock answer at once.
std::optional<int> lock_file(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int locked = 0;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) return fd;
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  if (held) return std::nullopt;
  return -1;
}

}  // namespace

std::optional<RecordingLock> RecordingLock::take(const std::filesystem::path& file) {
  const std::optional<int> fd = lock_file(file);
  if (!fd) return std::nullopt;
  if (*fd >= 0) {
    // The holder's name is written in place (the lock is on this file's own inode) by the
    // program's writer, as the disk lets it; the lock holds meanwhile.
    ui::disk_writer().submit(file.string(), [file, pid = std::to_string(::getpid())]() -> std::optional<std::string> {
      const int out = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
      if (out < 0) return "cannot open " + file.string();
      const bool written = ::ftruncate(out, 0) == 0 && ::write(out, pid.data(), pid.size()) == ssize_t(pid.size());
      ::close(out);
      if (!written) return "cannot write " + file.string();
      return std::nullopt;
    });
  }
  return RecordingLock(*fd);
}

bool RecordingLock::held_elsewhere(const std::filesystem::path& file) {
  const std::optional<int> fd = lock_file(file);
  if (fd && *fd >= 0) ::close(*fd);
  return !fd;
}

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
