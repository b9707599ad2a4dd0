// Frames per second at 1920 x 1080, readback included: the demo frame (gradient, padded
// rounded screen with shadow, blur mask, click ring, graded camera bubble, cursor) beside the
// baseline of a single full-frame textured quad, on the same GPU context in the same run.
// Each is repeated and their best runs compared (the machine's other load only ever slows a
// run down); the ratio is printed at the end (goal: the demo frame costs at most 4 times the
// single quad).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "vl_render/compositor.h"

namespace {

using vl_render::Compositor;
using vl_render::Frame;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr const char* kDemo = "demo_frame";
constexpr const char* kBaseline = "single_quad_baseline";

void draw_and_read(benchmark::State& state, Compositor& compositor, const Frame& frame) {
  for (auto _ : state) {
    if (!compositor.render(frame)) state.SkipWithError("render failed");
    auto pixels = compositor.read_pixels();
    if (!pixels) state.SkipWithError("readback failed");
    benchmark::DoNotOptimize(pixels);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

// Keeps each benchmark's best time per frame to print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto [it, fresh] = best_.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto demo = best_.find(kDemo), quad = best_.find(kBaseline);
    if (demo != best_.end() && quad != best_.end() && quad->second > 0) {
      std::printf("best ms per frame: %s %.2f (%.1f fps), %s %.2f (%.1f fps); ratio %.2f (goal <= 4)\n",
                  kDemo, demo->second, 1000 / demo->second, kBaseline, quad->second,
                  1000 / quad->second, demo->second / quad->second);
    }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  auto gpu = vl_render::Gpu::create();
  if (!gpu) {
    std::fprintf(stderr, "no GPU: %s\n", gpu.error().to_string().c_str());
    return 1;
  }
  auto compositor = Compositor::create(*gpu);
  auto scene = vl_render::demo::make_demo_scene(*gpu);
  if (!compositor || !scene) {
    std::fprintf(stderr, "set-up failed\n");
    return 1;
  }
  std::printf("GPU: %s\n", gpu->renderer().c_str());
  const Frame demo = vl_render::demo::demo_frame(*scene, kWidth, kHeight);
  Frame quad;
  quad.width = kWidth;
  quad.height = kHeight;
  quad.layers.push_back({vl_render::Layer::Screen{scene->screen, {0, 0, 1, 1},
                                                  {0, 0, double(kWidth), double(kHeight)}, 0,
                                                  std::nullopt, std::nullopt}});

  const std::pair<const char*, const Frame*> runs[] = {{kBaseline, &quad}, {kDemo, &demo}};
  for (const auto& [name, frame] : runs) {
    benchmark::RegisterBenchmark(name, [&c = *compositor, f = frame](benchmark::State& s) {
      draw_and_read(s, c, *f);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
  }

  // Repetitions of the two run in random order, so both see the same load on a shared
  // machine (a flag given on the command line still wins, coming later).
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
