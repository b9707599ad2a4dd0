#pragma once
// A cpu cgroup of a test's own (cgroup v1, as root) that holds processes to a share of one
// core, real-time ones too (the display's ffmpeg runs at a real-time priority where it may;
// the group takes it once its cpu.rt_runtime_us is set). Where there is no such hierarchy
// make() says why and the test skips.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vl_core/result.h"

namespace vl_capture::testing {

class CpuCgroup {
 public:
  // `percent` of one core, for ordinary and real-time turns alike.
  static vl::Result<CpuCgroup, std::string> make(int percent) { return make_share(100000, 1000 * percent); }
  // `quota_us` of one core in each `period_us` (at most a second): 1 ms a second is a machine
  // that all but stops the group.
  static vl::Result<CpuCgroup, std::string> make_share(int period_us, int quota_us) {
    const std::filesystem::path root = "/sys/fs/cgroup/cpu";
    if (!std::filesystem::exists(root / "cpu.cfs_quota_us")) return vl::Err(std::string("no cgroup v1 cpu hierarchy"));
    CpuCgroup group(root / ("vl-test-" + std::to_string(::getpid())));
    std::error_code ec;
    std::filesystem::create_directory(group.dir_, ec);
    if (ec) return vl::Err("cannot make a cpu cgroup: " + ec.message());
    const long rt_runtime_us = 1000000L * quota_us / period_us;
    const bool set = put(group.dir_ / "cpu.cfs_period_us", std::to_string(period_us)) &&
                     put(group.dir_ / "cpu.cfs_quota_us", std::to_string(quota_us)) &&
                     put(group.dir_ / "cpu.rt_period_us", "1000000") &&
                     put(group.dir_ / "cpu.rt_runtime_us", std::to_string(rt_runtime_us));
    if (!set) return vl::Err(std::string("cannot set the cpu cgroup's limits"));
    return group;
  }
  CpuCgroup(CpuCgroup&& other) noexcept : dir_(std::exchange(other.dir_, {})) {}
  CpuCgroup& operator=(CpuCgroup&&) = delete;
  ~CpuCgroup() {
    if (dir_.empty()) return;
    std::ifstream procs(dir_ / "cgroup.procs");
    for (std::string pid; std::getline(procs, pid);) (void)put("/sys/fs/cgroup/cpu/cgroup.procs", pid);
    std::error_code ignored;
    std::filesystem::remove(dir_, ignored);
  }

  // Moves the process (every thread of it) into the group, or back out.
  bool hold(pid_t pid) { return put(dir_ / "cgroup.procs", std::to_string(pid)); }
  // Moves one thread of this process into the group, or back out.
  bool hold_thread(pid_t tid) { return put(dir_ / "tasks", std::to_string(tid)); }
  static bool release_thread(pid_t tid) { return put("/sys/fs/cgroup/cpu/tasks", std::to_string(tid)); }
  static bool release(pid_t pid) { return put("/sys/fs/cgroup/cpu/cgroup.procs", std::to_string(pid)); }
  // How many periods the group's processes were held back in (cpu.stat nr_throttled).
  long throttled() const {
    std::ifstream stat(dir_ / "cpu.stat");
    std::string key;
    long value = 0;
    while (stat >> key >> value)
      if (key == "nr_throttled") return value;
    return 0;
  }

 private:
  explicit CpuCgroup(std::filesystem::path dir) : dir_(std::move(dir)) {}
  static bool put(const std::filesystem::path& file, const std::string& value) {
    std::ofstream out(file);
    out << value << '\n';
    out.flush();
    return bool(out);
  }
  std::filesystem::path dir_;
};

}  // namespace vl_capture::testing
