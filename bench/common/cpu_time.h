#pragma once
// CPU time of this process apart from its child processes (decoders, encoders), and busy loops
// standing in for the other programs of a user's machine.
//
// `--busy N` (taken off the command line by take_busy_option) starts N threads that spin for the
// whole run, pinned nowhere: they share the process's cores with both sides of a comparison.
// Their own CPU is left out of self_cpu_seconds(), so "ours" stays the work of the code measured.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace vl_bench {

inline double seconds_of(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class BusyLoops {
 public:
  static BusyLoops& instance() {
    static BusyLoops loops;
    return loops;
  }
  void start(int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        volatile std::uint64_t spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  int count() const { return int(threads_.size()); }
  // The loops' CPU so far.
  double cpu_seconds() {
    double total = 0;
    for (std::thread& t : threads_) {
      clockid_t clock{};
      timespec ts{};
      if (::pthread_getcpuclockid(t.native_handle(), &clock) == 0 && ::clock_gettime(clock, &ts) == 0)
        total += double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    return total;
  }
  ~BusyLoops() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  BusyLoops() = default;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// This process's CPU, its busy loops left out, and that of its children waited for so far.
// The process's clock, not its rusage: counted as the loops' own clocks are, so taking the one
// from the other leaves no rounding behind.
inline double self_cpu_seconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9 - BusyLoops::instance().cpu_seconds();
}
inline double children_cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return seconds_of(u);
}

// Removes "--busy N" (or "--busy=N") from the arguments and starts that many busy loops.
inline void take_busy_option(int& argc, char** argv) {
  int kept = 1, busy = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc) {
      busy = std::atoi(argv[++i]);
    } else if (std::strncmp(argv[i], "--busy=", 7) == 0) {
      busy = std::atoi(argv[i] + 7);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  BusyLoops::instance().start(busy);
}

}  // namespace vl_bench
