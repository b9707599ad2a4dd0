// A seek and its first frame: the editing session jumping to a time of the timeline and drawing
// that frame at 1920x1080 with its read-back, beside ffmpeg alone seeking the screen recording
// to the same recording time and handing over one raw frame, in the same run. The times are
// the same pseudo-random list for both, each far from the one before (every seek restarts).
//
//   bench_seek [--benchmark_repetitions=N]   (the ratio of the best runs is printed last)

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "ffmpeg_frame.h"
#include "ratio_reporter.h"
#include "session_package.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

struct Setup {
  fs::path package;
  std::optional<vl_render::Gpu> gpu;
  std::vector<double> times;  // timeline times; each recording time is the same as its timeline time
};

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = vl_bench::make_session_package("seek", true);
    if (auto g = vl_render::Gpu::create()) s.gpu = *g;
    // Within the first slice (timeline = recording time there), each at least 0.5 s from the last.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> within(0, 2400);
    double last = -1000;
    while (s.times.size() < 16) {
      const double t = std::floor(within(random) / (1000 / vl_bench::kFps)) * (1000 / vl_bench::kFps);
      if (std::abs(t - last) < 500) continue;
      s.times.push_back(t);
      last = t;
    }
    return s;
  }();
  return s;
}

void count(benchmark::State& state, std::int64_t seeks) {
  state.SetBytesProcessed(seeks * std::int64_t{kWidth} * kHeight * 4);
  state.counters["seeks"] = benchmark::Counter(double(seeks), benchmark::Counter::kIsRate);
}

void BM_SessionSeek(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty() || !s.gpu) return state.SkipWithError("set-up failed");
  auto session = vl_session::EditSession::open(s.package, *s.gpu);
  auto compositor = vl_render::Compositor::create(*s.gpu);
  if (!session || !compositor) return state.SkipWithError("open failed");
  std::vector<std::uint8_t> pixels;
  std::int64_t seeks = 0;
  for (auto _ : state) {
    for (double t : s.times) {
      if (!session->render_frame(*compositor, t, kWidth, kHeight)) return state.SkipWithError("render");
      if (!compositor->read_pixels_into(pixels)) return state.SkipWithError("read-back");
      benchmark::DoNotOptimize(pixels.data());
    }
    seeks += std::int64_t(s.times.size());
  }
  count(state, seeks);
}

// ffmpeg seeking the playlist to the same time and writing that one frame as raw RGBA.
void BM_FfmpegSeek(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty()) return state.SkipWithError("set-up failed");
  const fs::path playlist = s.package / "recording" / "screen.m3u8";
  std::int64_t seeks = 0;
  for (auto _ : state) {
    for (double t : s.times) {
      if (!vl_bench::ffmpeg_frame_at(playlist, t, std::size_t{kWidth} * kHeight * 4)) return state.SkipWithError("ffmpeg frame");
    }
    seeks += std::int64_t(s.times.size());
  }
  count(state, seeks);
}

}  // namespace

BENCHMARK(BM_SessionSeek)->Name("seek_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_FfmpegSeek)->Name("seek_1080p/ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
  const int rc = vl_bench::run_with_ratios(argc, argv);
  if (!setup().package.empty()) fs::remove_all(setup().package.parent_path());
  return rc;
}
