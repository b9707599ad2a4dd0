// patch_project on the big project of the package benchmark (2,000 slices, 500 zooms, 300
// titles), with one replace op and with 50, beside the same project made into its document and
// read back with no op, in the same run. Goal: within 1.5x of that for one op and 2x for 50:
// the ops work on the one private document the call makes anyway. Rates are calls per second.

#include "big_project.h"
#include "ratio_reporter.h"
#include "vl_agent/patch_project.h"
#include "vl_agent/project_document.h"
#include "vl_json/text_reader.h"

#include <benchmark/benchmark.h>

#include <string>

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

BENCHMARK(BM_PatchOne)->Name("patch_one_op/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(document_and_back)->Name("patch_one_op/no_op")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatchFifty)->Name("patch_50_ops/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(document_and_back)->Name("patch_50_ops/no_op")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
