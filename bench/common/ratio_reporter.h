#pragma once
// A console reporter that also prints, at the end, each measured path's throughput beside its
// baseline's: pairs are named "<path>/ours" and "<path>/<baseline>". Run with
// --benchmark_repetitions=N to compare the best of N runs of each. Where both sides count their
// CPU per frame ("cpu_self_ms", and "cpu_children_ms" for their child processes), the very last
// lines put this process's own CPU per frame on the "ours" side beside the whole CPU per frame
// of the other side (its children's included), the medians of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cpu_time.h"

namespace vl_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // `baseline` names the other side in the CPU lines ("decoder").
  explicit RatioReporter(std::string baseline = "baseline") : baseline_(std::move(baseline)) {}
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
      const auto self = run.counters.find("cpu_self_ms");
      if (self == run.counters.end()) continue;
      const auto children = run.counters.find("cpu_children_ms");
      Cpu& cpu = cpu_[name.substr(0, slash)][name.substr(slash + 1)];
      cpu.self.push_back(double(self->second));
      cpu.whole.push_back(double(self->second) + (children != run.counters.end() ? double(children->second) : 0.0));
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
    for (auto& [path, sides] : cpu_) {
      auto ours = sides.find("ours");
      if (ours == sides.end()) continue;
      for (auto& [who, cpu] : sides) {
        if (who == "ours") continue;
        const double mine = median(ours->second.self), theirs = median(cpu.whole);
        std::printf("%s cpu per frame: ours %.1f ms, %s %.1f ms: %.2fx\n", path.c_str(), mine, baseline_.c_str(),
                    theirs, theirs > 0 ? mine / theirs : 0.0);
      }
    }
  }

  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

 private:
  struct Cpu {
    std::vector<double> self, whole;  // per frame, one a repetition
  };
  std::string baseline_;
  std::map<std::string, std::map<std::string, double>> rates_;
  std::map<std::string, std::map<std::string, Cpu>> cpu_;
};

// Large buffers come from the heap and are reused between iterations, so repeated runs measure
// the work of the code rather than the kernel's first touch of fresh pages, which both sides
// of a comparison would pay once in real use.
inline void reuse_heap_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// `baseline` names the other side of the CPU lines; "--busy N" starts N busy loops first.
inline int run_with_ratios(int argc, char** argv, std::string baseline = "baseline") {
  reuse_heap_memory();
  take_busy_option(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(baseline));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vl_bench
