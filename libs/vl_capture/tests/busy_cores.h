#pragma once
// A busy loop on every core this process may use, for as long as the object lives: a machine
// busy with other work, for the tests that must hold on one.

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <stop_token>
#include <thread>
#include <vector>

namespace vl_capture::testing {

// The cores this process may run on: under taskset or in a container fewer than the machine
// has, and hardware_concurrency counts the machine's. A loop for each of the machine's cores on
// two allowed ones would load them far past what "every core busy" means.
inline unsigned usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return unsigned(std::max(1, CPU_COUNT(&allowed)));
  return std::max(1u, std::thread::hardware_concurrency());
}

class BusyCores {
 public:
  explicit BusyCores(bool on = true) {
    if (!on) return;
    for (unsigned i = 0; i < usable_cores(); ++i)
      loops_.emplace_back([](std::stop_token stop) {
        volatile std::uint64_t x = 0;
        while (!stop.stop_requested()) x = x + 1;
      });
  }

 private:
  std::vector<std::jthread> loops_;
};

}  // namespace vl_capture::testing
