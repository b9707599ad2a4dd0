// The agent's project document out and back (what every get_config and patch_project call
// does) for a long project of 1,000 slices, 300 zooms and 200 masks, beside the package codec's
// own write and read of the same project in memory (the document a save prints, with its whole
// floats made integers, and the reading an open does of it). Goal: within 1.2x of the package
// codec. Rates are bytes of the compact document per second of real time.

#include "long_project.h"
#include "ratio_reporter.h"
#include "vl_agent/project_document.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_project/new_items.h"
#include "vl_project/package.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace vl_project;

Project long_project() {
  Project p = vl_bench::long_project("bench00002", 1000, 300);
  Scene& scene = p.scenes[0];
  for (int i = 0; i < 200; ++i)
    scene.masks.push_back(new_mask(i % 2 ? "highlight" : "sensitive-data", i * 4000.0, i * 4000.0 + 1200,
                                   {{0.1, 0.1, 0.3, 0.2}, {0.5, 0.5, 0.25, 0.25}}));
  scene.extra.insert("vlNote", "kept");
  return p;
}

const Project& project() {
  static const Project p = long_project();
  return p;
}

// Both sides are counted in the bytes of the document as the model would read it.
std::int64_t document_bytes() {
  static const auto n = static_cast<std::int64_t>(vl_json::print_compact(vl_agent::json::project_to_value(project())).size());
  return n;
}

void BM_AgentDocument(benchmark::State& state) {
  for (auto _ : state) {
    vl_json::Value document = vl_agent::json::project_to_value(project());
    auto back = vl_agent::json::project_from_value(document);
    if (!back) {
      state.SkipWithError(back.error().message.c_str());
      break;
    }
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(state.iterations() * document_bytes());
}
BENCHMARK(BM_AgentDocument)->Name("agent_codec/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackageCodec(benchmark::State& state) {
  for (auto _ : state) {
    vl_json::Value document = vl_json::write_record(project());
    vl_json::integral_floats_to_ints(document);
    auto back = read_project(document);
    if (!back) {
      state.SkipWithError(back.error().fmt().c_str());
      break;
    }
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(state.iterations() * document_bytes());
}
BENCHMARK(BM_PackageCodec)->Name("agent_codec/package")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
