#pragma once
// A console reporter that also prints, at the end, each measured path's throughput beside its
// baseline's: pairs are named "<path>/ours" and "<path>/<baseline>". Run with
// --benchmark_repetitions=N to compare the best of N runs of each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace vl_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The function name leaves out the options (min_time, real_time) a benchmark adds.
      const std::string name = run.run_name.function_name;
      const auto slash = name.rfind('/');
      if (slash == std::string::npos || run.run_type != Run::RT_Iteration) continue;
      auto it = run.counters.find("bytes_per_second");
      const double rate = it != run.counters.end() ? double(it->second) : 1.0 / run.GetAdjustedRealTime();
      // Best of the repetitions: the machine's other load only ever slows a run down.
      double& best = rates_[name.substr(0, slash)][name.substr(slash + 1)];
      best = std::max(best, rate);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [path, sides] : rates_) {
      auto ours = sides.find("ours");
      if (ours == sides.end()) continue;
      for (const auto& [who, rate] : sides) {
        if (who == "ours") continue;
        std::printf("%-24s ours %.1f MB/s, %s %.1f MB/s: %.2fx\n", path.c_str(), ours->second / 1e6, who.c_str(),
                    rate / 1e6, ours->second / rate);
      }
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> rates_;
};

// Large buffers come from the heap and are reused between iterations, so repeated runs measure
// the work of the code rather than the kernel's first touch of fresh pages, which both sides
// of a comparison would pay once in real use.
inline void reuse_heap_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

inline int run_with_ratios(int argc, char** argv) {
  reuse_heap_memory();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vl_bench
