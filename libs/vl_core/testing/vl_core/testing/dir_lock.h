#pragma once
// For test fixtures made once per run: test processes run in parallel, and one makes the files
// while the others wait on a lock file in the fixture folder.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vl::testing {

// Holds an exclusive lock on `dir`/`name` (created when missing) until destroyed. Locking is
// best effort: when the file cannot be opened the fixture is made without waiting.
class DirLock {
 public:
  explicit DirLock(const std::filesystem::path& dir, const std::string& name = ".lock")
      : fd_(::open((dir / name).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~DirLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

 private:
  int fd_;
};

}  // namespace vl::testing
