#pragma once
// A small ext4 disk of a test's own, loop-mounted in its scratch folder, whose writes the test
// can stall (fsfreeze) as a slow or busy disk does. Making one needs root and a loop device;
// where that is impossible make() says why and the test skips.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_core/result.h"
#include "vl_platform/child_process.h"

namespace vl_capture::testing {

class LoopDisk {
 public:
  // A `megabytes` disk mounted at `under`/mnt (its image beside it).
  static vl::Result<LoopDisk, std::string> make(const std::filesystem::path& under, int megabytes) {
    LoopDisk disk(under / "disk.img", under / "mnt");
    std::filesystem::create_directories(disk.mount_);
    const std::string image = disk.image_.string(), mount = disk.mount_.string();
    for (const auto& step : std::vector<std::vector<std::string>>{
             {"truncate", "-s", std::to_string(megabytes) + "M", image},
             {"mkfs.ext4", "-q", "-F", image},
             {"mount", "-o", "loop", image, mount}}) {
      if (auto why = run(step)) return vl::Err("cannot make a loop-mounted disk: " + *why);
    }
    disk.mounted_ = true;
    return disk;
  }
  LoopDisk(LoopDisk&& other) noexcept
      : image_(std::move(other.image_)), mount_(std::move(other.mount_)), mounted_(std::exchange(other.mounted_, false)),
        frozen_(std::exchange(other.frozen_, false)) {}
  LoopDisk& operator=(LoopDisk&&) = delete;
  ~LoopDisk() {
    if (frozen_) (void)thaw();
    if (mounted_) (void)run({"umount", "-l", mount_.string()});
    std::error_code ignored;
    std::filesystem::remove(image_, ignored);
  }

  const std::filesystem::path& folder() const { return mount_; }
  // Every write to the disk waits from now until thaw().
  bool freeze() { return frozen_ = !run({"fsfreeze", "-f", mount_.string()}); }
  bool thaw() {
    frozen_ = false;
    return !run({"fsfreeze", "-u", mount_.string()});
  }

 private:
  LoopDisk(std::filesystem::path image, std::filesystem::path mount) : image_(std::move(image)), mount_(std::move(mount)) {}
  // Nothing when the program ran and succeeded, else what it said.
  static std::optional<std::string> run(std::vector<std::string> argv) {
    vl_platform::Command c{argv.front(), {argv.begin() + 1, argv.end()}};
    auto done = vl_platform::run_to_completion(std::move(c));
    if (!done) return argv.front() + ": " + done.error().message();
    if (done->exit_code != 0) return argv.front() + ": " + done->stderr_bytes;
    return std::nullopt;
  }
  std::filesystem::path image_, mount_;
  bool mounted_ = false;
  bool frozen_ = false;
};

}  // namespace vl_capture::testing
