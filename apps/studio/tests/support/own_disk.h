#pragma once
// A disk of the test's own, and another program's writer that fills it.
//
// OwnDisk mounts a tmpfs of the given size over a folder (the tests run as root), empty, and
// unmounts it at the end; `mounted` says whether it could. A mount an interrupted run left is
// taken off first. DiskFiller is another program's writer on a disk: it fills the disk to
// `left` bytes free at once, then writes on at `per_second` (none: it only holds what it took)
// for as long as it lives, taking whatever room comes free; its file stays.

#include "vl_platform/child_process.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace vorelle::testing {

struct OwnDisk {
  OwnDisk(std::filesystem::path folder, const std::string& size) : dir(std::move(folder)) {
    unmount();
    std::filesystem::create_directories(dir);
    auto done = vl_platform::run_to_completion({"mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir.string()}});
    mounted = done && done->exit_code == 0;
    if (!mounted) why = done ? done->stderr_bytes : done.error().message();
  }
  ~OwnDisk() { unmount(); }
  OwnDisk(const OwnDisk&) = delete;
  OwnDisk& operator=(const OwnDisk&) = delete;

  std::filesystem::path dir;
  bool mounted = false;
  std::string why;  // what mount said when it could not

 private:
  void unmount() const { (void)vl_platform::run_to_completion({"umount", {"-l", dir.string()}}); }
};

// The bytes an ordinary user may still write on the disk of `folder`.
inline std::uint64_t free_bytes_of(const std::filesystem::path& folder) {
  struct statvfs st {};
  return ::statvfs(folder.c_str(), &st) == 0 ? std::uint64_t(st.f_bavail) * st.f_frsize : 0;
}

class DiskFiller {
 public:
  DiskFiller(std::filesystem::path file, std::uint64_t left, std::uint64_t per_second)
      : file_(std::move(file)), fd_(::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    while (fd_ >= 0 && free_bytes_of(file_.parent_path()) > left + chunk_.size())
      if (::write(fd_, chunk_.data(), chunk_.size()) <= 0) break;
    writer_ = std::jthread([this, per_second](std::stop_token stop) { write_on(stop, per_second); });
  }
  ~DiskFiller() {
    writer_ = {};  // stopped and joined
    if (fd_ >= 0) ::close(fd_);
  }
  DiskFiller(const DiskFiller&) = delete;
  DiskFiller& operator=(const DiskFiller&) = delete;

 private:
  void write_on(std::stop_token stop, std::uint64_t per_second) const {
    if (per_second == 0) return;
    const auto every = std::chrono::microseconds(std::uint64_t(1'000'000) * chunk_.size() / per_second);
    auto next = std::chrono::steady_clock::now();
    while (fd_ >= 0 && !stop.stop_requested()) {
      (void)!::write(fd_, chunk_.data(), chunk_.size());  // a full disk takes part of it, or nothing
      next += every;
      while (!stop.stop_requested() && std::chrono::steady_clock::now() < next)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::filesystem::path file_;
  const std::string chunk_ = std::string(64 << 10, 'x');
  int fd_ = -1;
  std::jthread writer_;
};

}  // namespace vorelle::testing
