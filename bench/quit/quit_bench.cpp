// How soon the program ends after each road out of a recording's start and finish: its window
// destroyed, its display killed, a SIGTERM. The program's loss test takes each road at each
// moment and prints how long the program took to end after it; this runs that test several
// times and prints, per road and moment, the median and the slowest. The load is printed with
// the figures: run it quiet and pinned to busy cores
// (taskset -c 0,1 with two `sh -c 'while :; do :; done'` on the same cores). Goal: within 2 s.
//
//   bench_quit [--runs 5] [--test RecordingLoss.EveryRoadOutAtEachMomentOfTheStartAndTheFinish]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "vl_platform/child_process.h"

namespace {

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef VORELLE_TESTS_BIN
  std::fprintf(stderr, "built without the program's tests\n");
  return 1;
#else
  int runs = 5;
  std::string test = "RecordingLoss.EveryRoadOutAtEachMomentOfTheStartAndTheFinish";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--test") test = argv[i + 1];
  }
  std::printf("%s, %d runs, load average before %s\n", test.c_str(), runs, load_average().c_str());
  const std::regex ended("ended ([0-9]+) ms after (.*)");
  std::map<std::string, std::vector<long>> taken;
  int failed = 0;
  for (int r = 0; r < runs; ++r) {
    auto done = vl_platform::run_to_completion({VORELLE_TESTS_BIN, {"--gtest_filter=" + test}});
    if (!done) {
      std::fprintf(stderr, "the test did not run: %s\n", done.error().message().c_str());
      return 1;
    }
    if (done->exit_code != 0) ++failed;
    std::istringstream lines(done->stdout_bytes);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_search(line, m, ended)) taken[m[2]].push_back(std::stol(m[1]));
    }
  }
  std::printf("%-50s %8s %8s %4s\n", "road and moment", "median", "slowest", "n");
  long worst = 0;
  for (auto& [name, ms] : taken) {
    std::sort(ms.begin(), ms.end());
    worst = std::max(worst, ms.back());
    std::printf("%-50s %6ld ms %6ld ms %4zu\n", name.c_str(), ms[ms.size() / 2], ms.back(), ms.size());
  }
  std::printf("slowest of all %ld ms; %d of %d runs failed; load average after %s\n", worst, failed, runs,
              load_average().c_str());
  return failed == 0 ? 0 : 1;
#endif
}
