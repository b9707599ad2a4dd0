// patch_project on the big project of the package benchmark (2,000 slices, 500 zooms, 300
// titles), with one replace op and with 50, beside the same project made into its document and
// read back with no op, in the same run. Goal: within 1.5x of that for one op and 2x for 50:
// the ops work on the one private document the call makes anyway.
// The motion measure of two 640 x 360 grey frames beside a plain loop summing the absolute
// differences of the same bytes: at least half its rate, as the host measures every frame of a
// recording. The activity summary of 60,000 cursor samples, 3,000 key presses and 500 clicks
// beside std::sort of a copy of the same times: at most 3x its time, as sorting is the only cost
// the summary may add above linear. Rates are calls per second.

#include "big_project.h"
#include "ratio_reporter.h"
#include "vl_agent/frame_motion.h"
#include "vl_agent/input_activity.h"
#include "vl_agent/patch_project.h"
#include "vl_agent/project_document.h"
#include "vl_json/text_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const vl_project::Project& big() {
  static const vl_project::Project p = vl_bench::big_project("bench00003");
  return p;
}

// One setting, as most calls change.
vl_json::Value one_op(double size) {
  return *vl_json::parse(R"([{"op":"replace","path":"/config/cursor/size","value":)" + std::to_string(size) + "}]");
}

// Fifty changes across the settings and the first scene's zooms, slices and titles, so that the
// read-back also checks the scene's lists.
vl_json::Value fifty_ops(double level) {
  std::string ops = "[";
  for (int i = 0; i < 50; ++i) {
    const std::string v = std::to_string(level + i * 0.01);
    switch (i % 5) {
      case 0: ops += R"({"op":"replace","path":"/config/cursor/size","value":)" + v + "}"; break;
      case 1: ops += R"({"op":"replace","path":"/scenes/0/zooms/)" + std::to_string(i) + R"(/zoom","value":)" + v + "}"; break;
      case 2: ops += R"({"op":"replace","path":"/scenes/0/slices/)" + std::to_string(i) + R"(/volume","value":)" + v + "}"; break;
      case 3:
        ops += R"({"op":"replace","path":"/scenes/0/vlTracks/0/clips/)" + std::to_string(i) + R"(/text/sizeRatio","value":)" +
               std::to_string(0.05 + level / 1000) + "}";
        break;
      default: ops += R"({"op":"add","path":"/data/note)" + std::to_string(i) + R"(","value":)" + v + "}"; break;
    }
    ops += i == 49 ? "]" : ",";
  }
  return *vl_json::parse(ops);
}

// Two lists that set different values, taken in turn, so that every call changes the project.
void patch(benchmark::State& state, const vl_json::Value& a, const vl_json::Value& b) {
  vl_project::Project project = big().clone();
  bool flip = false;
  for (auto _ : state) {
    auto r = vl_agent::tools::patch_project(project, (flip ? b : a).as_array());
    if (!r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
    flip = !flip;
    benchmark::DoNotOptimize(r);
  }
}

void document_and_back(benchmark::State& state) {
  for (auto _ : state) {
    vl_json::Value document = vl_agent::json::project_to_value(big());
    auto back = vl_agent::json::project_from_value(document);
    if (!back) {
      state.SkipWithError(back.error().message.c_str());
      break;
    }
    benchmark::DoNotOptimize(back);
  }
}

void BM_PatchOne(benchmark::State& state) { patch(state, one_op(40), one_op(48)); }
void BM_PatchFifty(benchmark::State& state) { patch(state, fifty_ops(2), fifty_ops(3)); }

// A noisy picture and the next one: noise below the threshold everywhere and a 64 x 64 change in
// the middle, as typing gives. Fixed seeds: every run measures the same bytes.
struct FramePair {
  std::vector<std::uint8_t> a, b;
};
const FramePair& frames() {
  static const FramePair pair = [] {
    constexpr std::size_t kWidth = 640, kHeight = 360;
    FramePair p;
    std::mt19937 random(7);
    p.a.resize(kWidth * kHeight);
    p.b.resize(kWidth * kHeight);
    for (std::size_t i = 0; i < p.a.size(); ++i) {
      p.a[i] = static_cast<std::uint8_t>(40 + random() % 160);
      p.b[i] = static_cast<std::uint8_t>(p.a[i] + random() % 15 - 7);
    }
    for (std::size_t row = 148; row < 212; ++row)
      for (std::size_t column = 288; column < 352; ++column) p.b[row * kWidth + column] ^= 0x80;
    return p;
  }();
  return pair;
}

void BM_CompareFrames(benchmark::State& state) {
  const FramePair& f = frames();
  for (auto _ : state) benchmark::DoNotOptimize(vl_agent::motion::compare_frames(f.a, f.b, 640));
}

// The plain loop: one pass, the sum of |a - b|.
[[gnu::noinline]] std::uint64_t absolute_differences(const std::vector<std::uint8_t>& a,
                                                     const std::vector<std::uint8_t>& b) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
  return sum;
}

void BM_AbsoluteDifferences(benchmark::State& state) {
  const FramePair& f = frames();
  for (auto _ : state) benchmark::DoNotOptimize(absolute_differences(f.a, f.b));
}

// Ten minutes of input: cursor samples every 10 ms, key presses in bursts, clicks anywhere.
struct InputLog {
  std::vector<double> keys, clicks, others;
};
const InputLog& input_log() {
  static const InputLog log = [] {
    InputLog l;
    std::mt19937 random(11);
    for (int i = 0; i < 60000; ++i) l.others.push_back(i * 10.0 + random() % 5);
    for (int burst = 0; burst < 100; ++burst)
      for (int k = 0; k < 30; ++k) l.keys.push_back(burst * 6000.0 + k * 120.0 + random() % 50);
    for (int i = 0; i < 500; ++i) l.clicks.push_back(static_cast<double>(random() % 600000));
    return l;
  }();
  return log;
}

void BM_SummarizeActivity(benchmark::State& state) {
  const InputLog& l = input_log();
  for (auto _ : state) benchmark::DoNotOptimize(vl_agent::tools::summarize_activity(l.keys, l.clicks, l.others, 600000));
}

void BM_SortTimes(benchmark::State& state) {
  const InputLog& l = input_log();
  for (auto _ : state) {
    std::vector<double> times;
    times.reserve(l.keys.size() + l.clicks.size() + l.others.size());
    times.insert(times.end(), l.keys.begin(), l.keys.end());
    times.insert(times.end(), l.clicks.begin(), l.clicks.end());
    times.insert(times.end(), l.others.begin(), l.others.end());
    std::sort(times.begin(), times.end());
    benchmark::DoNotOptimize(times.data());
  }
}

BENCHMARK(BM_PatchOne)->Name("patch_one_op/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(document_and_back)->Name("patch_one_op/no_op")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatchFifty)->Name("patch_50_ops/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(document_and_back)->Name("patch_50_ops/no_op")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareFrames)->Name("compare_frames/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AbsoluteDifferences)->Name("compare_frames/sad_loop")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SummarizeActivity)->Name("summarize_activity/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SortTimes)->Name("summarize_activity/sort")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
