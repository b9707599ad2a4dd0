#pragma once
// The peak memory of this process's descendants (ffmpeg's encoders and decoders, or a program
// run with theirs), watched from a thread while it lives: each one's high-water mark of resident
// memory, read from /proc every few milliseconds until it is gone, once it runs a program of
// its own; and the most they held together at one reading. A child's mark only grows, so the last
// reading before it ends is within a few milliseconds' growth of its peak.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "vl_core/testing/proc_files.h"

namespace vl_export::testing {

class ChildrenPeakMemory {
 public:
  ChildrenPeakMemory() : watcher_([this] { watch(); }) {}
  ~ChildrenPeakMemory() { stop(); }
  // Ends the watch; the figures stay.
  void stop() {
    if (!watcher_.joinable()) return;
    stop_ = true;
    watcher_.join();
  }
  ChildrenPeakMemory(const ChildrenPeakMemory&) = delete;
  ChildrenPeakMemory& operator=(const ChildrenPeakMemory&) = delete;

  // The largest peak of one child, in KiB.
  std::uint64_t largest_kib() const {
    std::lock_guard guard(lock_);
    std::uint64_t most = 0;
    for (const auto& [pid, peak] : peaks_) most = std::max(most, peak.kib);
    return most;
  }
  // The command line of the child with the largest peak, its arguments joined by spaces.
  std::string largest_command() const {
    std::lock_guard guard(lock_);
    const auto most = std::max_element(peaks_.begin(), peaks_.end(),
                                       [](const auto& a, const auto& b) { return a.second.kib < b.second.kib; });
    return most == peaks_.end() ? "" : most->second.command;
  }
  // The most the descendants held at one reading, in KiB.
  std::uint64_t together_kib() const {
    std::lock_guard guard(lock_);
    return together_;
  }
  // The peaks of every child added up, in KiB: at least what they held together at any time.
  std::uint64_t total_kib() const {
    std::lock_guard guard(lock_);
    std::uint64_t sum = 0;
    for (const auto& [pid, peak] : peaks_) sum += peak.kib;
    return sum;
  }

  // A "Key:   123 kB" line of /proc/PID/status, in KiB; 0 when the process or the line is gone.
  static std::uint64_t status_kib(const std::string& pid, const std::string& key) {
    const std::string status = vl::testing::read_proc_file("/proc/" + pid + "/status").value_or(std::string());
    const std::size_t at = status.find("\n" + key + ":");
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + key.size() + 2, nullptr, 10);
  }

 private:
  static std::string program_of(const std::string& pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + pid + "/exe", ec).string();
  }
  static bool runs_this_program(const std::string& pid) {
    static const std::string self = program_of("self");
    return program_of(pid) == self;
  }

  // Whether the parent of `pid` is one of `known`'s descendants (a parent is seen first).
  static bool is_child(const std::string& pid, const std::map<std::string, bool>& known) {
    const auto stat = vl::testing::read_proc_stat("/proc/" + pid);
    if (!stat) return false;
    const std::string ppid(stat->field(4));
    const auto parent = known.find(ppid);
    return parent != known.end() && parent->second;
  }

  void watch() {
    std::map<std::string, bool> known;  // pid: a descendant of ours
    known[std::to_string(::getpid())] = true;
    while (!stop_) {
      std::uint64_t now = 0;
      for (const pid_t id : vl::testing::proc_ids("/proc")) {
        const std::string pid = std::to_string(id);
        auto [it, fresh] = known.try_emplace(pid, false);
        if (fresh) it->second = is_child(pid, known);
        if (!it->second) continue;
        // A child that has not yet started its program still shares this process's memory,
        // and reads as this process does: a reading counts only when it ran another program
        // both before and after it.
        if (runs_this_program(pid)) continue;
        const std::uint64_t kib = status_kib(pid, "VmHWM");
        if (runs_this_program(pid)) continue;
        now += status_kib(pid, "VmRSS");
        std::lock_guard guard(lock_);
        Peak& peak = peaks_[std::stoll(pid)];
        peak.kib = std::max(peak.kib, kib);
        if (peak.command.empty()) {
          peak.command = vl::testing::read_proc_file("/proc/" + pid + "/cmdline").value_or(std::string());
          std::replace(peak.command.begin(), peak.command.end(), '\0', ' ');
        }
      }
      {
        std::lock_guard guard(lock_);
        together_ = std::max(together_, now);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  mutable std::mutex lock_;
  struct Peak {
    std::uint64_t kib = 0;
    std::string command;
  };
  std::map<long long, Peak> peaks_;  // by pid
  std::uint64_t together_ = 0;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace vl_export::testing
