// How soon the program keeps its promises of time, where the user waits on it: a still click's
// progress shown, an export's end shown, a failed save told, a dead or hung recorder noticed and
// the start bar's lost window noticed. Each is timed by the on-screen test that drives it as a
// person does (the figures it prints); the tests themselves hold the program only to bounds
// measured against the machine's pace, which a fault misses by far, and this program holds the
// figures to the goals.
//
//   bench_promises [--runs 5] [--only SUBSTRING]
//
// Each promise's test runs `runs` times; a run's figure is the median of the moments it timed
// (an export at rest is timed eleven times, a lost window ten), and the figure printed is the
// median of the runs, with the slowest moment seen. The load (/proc/loadavg) before and after
// each promise and the cores this program may use are printed with it: the figures are the
// machine's as it was then. The tests keep their files in the build tree's test folder: run this
// with no ctest of the same tests of the same build beside it.

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "vl_platform/child_process.h"

namespace {

struct Promise {
  std::string_view what;
  std::string_view filter;  // the tests that time it
  std::string_view figure;  // the printed line, its seconds captured
  double goal_s;
};

constexpr Promise kPromises[] = {
    {"a still click's progress shown", "Desks/ExportAtRest.*/BareDisplay", R"(busy ([0-9.]+) s after the click)", 0.5},
    {"an export's end shown", "Desks/ExportAtRest.*/BareDisplay", R"(its end ([0-9.]+) s after the job's)", 1.0},
    {"a failed save told after the edit", "AutomaticSaveTold.*", R"(told ([0-9.]+) s after the edit)", 2.5},
    {"a dead camera capture noticed", "LiveRecording.ACameraWhoseCaptureDies*", R"(noticed ([0-9.]+) s after its death)",
     1.0},
    {"a hung display recorder noticed", "LiveRecording.AHungDisplayRecorder*", R"(noticed ([0-9.]+) s after its hang)", 3.0},
    {"the start bar's lost window noticed", "DisplayLoss.TheStartBarsWindowDestroyed*",
     R"(destroyed window ended the program in ([0-9.]+) s)", 2.0},
};

std::string load_now() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The test program's output of one run, or nothing when it could not run or a test failed.
std::optional<std::string> run_tests(std::string_view filter) {
  vl_platform::Command c;
  c.program = VORELLE_TESTS_BIN;
  c.args = {"--gtest_filter=" + std::string(filter)};
  c.working_dir = VORELLE_TESTS_DIR;
  auto done = vl_platform::run_to_completion(std::move(c));
  if (!done) {
    std::fprintf(stderr, "could not start %s: %s\n", VORELLE_TESTS_BIN, done.error().message().c_str());
    return std::nullopt;
  }
  if (done->exit_code != 0) {
    std::fprintf(stderr, "%s failed (%s):\n%s\n", std::string(filter).c_str(),
                 vl_platform::exit_status_text(done->exit_code).c_str(), done->stdout_bytes.c_str());
    return std::nullopt;
  }
  return done->stdout_bytes;
}

std::vector<double> figures_in(const std::string& output, const std::regex& figure) {
  std::vector<double> found;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), figure); it != std::sregex_iterator(); ++it)
    found.push_back(std::stod((*it)[1].str()));
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--only") only = argv[i + 1];
  }
  std::printf("%d runs each, on %d cores\n", runs, usable_cores());
  std::printf("%-38s %9s %9s %7s %5s  %s\n", "promise", "median s", "slowest s", "goal s", "met", "load before -> after");
  int missed = 0;
  // Promises timed by the same tests share their runs.
  std::string_view ran_filter;
  std::vector<std::string> outputs;
  std::string load_before, load_after;
  for (const Promise& p : kPromises) {
    if (!only.empty() && std::string_view(p.what).find(only) == std::string_view::npos) continue;
    if (p.filter != ran_filter) {
      outputs.clear();
      load_before = load_now();
      for (int r = 0; r < runs; ++r)
        if (auto out = run_tests(p.filter)) outputs.push_back(std::move(*out));
      load_after = load_now();
      ran_filter = p.filter;
    }
    const std::regex figure{std::string(p.figure)};
    std::vector<double> per_run;
    double slowest = 0;
    for (const std::string& out : outputs) {
      const std::vector<double> found = figures_in(out, figure);
      if (found.empty()) continue;
      per_run.push_back(median(found));
      slowest = std::max(slowest, *std::max_element(found.begin(), found.end()));
    }
    if (per_run.empty()) {
      std::printf("%-38s %9s %9s %7.2f %5s  %s -> %s\n", std::string(p.what).c_str(), "-", "-", p.goal_s, "no",
                  load_before.c_str(), load_after.c_str());
      ++missed;
      continue;
    }
    const double m = median(per_run);
    const bool met = m <= p.goal_s;
    missed += !met;
    std::printf("%-38s %9.2f %9.2f %7.2f %5s  %s -> %s (%zu of %d runs)\n", std::string(p.what).c_str(), m, slowest,
                p.goal_s, met ? "yes" : "no", load_before.c_str(), load_after.c_str(), per_run.size(), runs);
  }
  return missed == 0 ? 0 : 1;
}
