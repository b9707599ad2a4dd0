// Frames of a project through the editing session at 1920x1080 (an export) and at 1280x720
// with decoding limited to that width (a preview): render_frame (decoding the screen and
// camera, building the frame, drawing it) plus read-back, beside decoding the screen video
// alone at the same size, in the same run. A frame is read back as the export reads it: handed
// where it was drawn to a conversion (here one that keeps nothing), never copied whole first;
// what the export then makes of it is bench/export's to measure. "cpu" is the process's CPU time over wall time;
// "cpu_self_ms" its own CPU per frame (its decoders' processes and any busy loops left out) and
// "cpu_children_ms" that of its decoders' processes, which the last lines compare.
// The package is made once with ffmpeg: a 1920x1080 HLS screen recording, a camera, the
// pointer, a title, a title card, a crossfade and a zoom; "masked" adds a blur mask.
//
//   bench_render [--busy N] [--benchmark_repetitions=N]   (the ratio of the best runs is printed last)
//
// --busy N spins N threads through both sides of every comparison, as other programs would.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sys/resource.h>
#include <unistd.h>

#include "ratio_reporter.h"
#include "session_package.h"
#include "vl_media/reader/video_decoder.h"
#include "vl_platform/child_process.h"
#include "vl_project/envelope.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace {

namespace fs = std::filesystem;

using vl_bench::kFps;
constexpr int kFramesPerRun = 60;

struct Setup {
  fs::path package, masked_package;
  std::optional<vl_render::Gpu> gpu;
};

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = vl_bench::make_session_package("render", false);
    s.masked_package = vl_bench::make_session_package("render-masked", true);
    if (auto g = vl_render::Gpu::create()) s.gpu = *g;
    return s;
  }();
  return s;
}

// The output size of a run: state.range(0) is the height, 1080 (the full size) or 720;
// state.range(1) is 1 for the package with the blur mask.
struct Size {
  std::uint32_t width, height;
  std::optional<std::uint32_t> decode_width;  // none: the recording's own
};
Size size_of(const benchmark::State& state) {
  if (state.range(0) == 1080) return {1920, 1080, std::nullopt};
  return {1280, 720, 1280};
}

// CPU spent over a run: this process's own (busy loops left out) and its children's, which count
// once they have been waited for (a decoder is, when it is dropped).
struct CpuSpent {
  double self = 0, children = 0;
};

void count(benchmark::State& state, std::int64_t frames, CpuSpent cpu) {
  const Size size = size_of(state);
  state.SetBytesProcessed(frames * std::int64_t{size.width} * size.height * 4);
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["cpu"] = benchmark::Counter(cpu.self + cpu.children, benchmark::Counter::kIsRate);
  if (frames == 0) return;
  state.counters["cpu_self_ms"] = cpu.self * 1000 / double(frames);
  state.counters["cpu_children_ms"] = cpu.children * 1000 / double(frames);
}

// The conversion a frame read back is handed to: it looks at the frame and makes nothing of it.
void look_at_frame(std::span<const std::uint8_t> rgba, std::uint32_t, std::uint32_t, std::vector<std::uint8_t>& out) {
  benchmark::DoNotOptimize(rgba.data());
  out.clear();
}

// A run plays kFramesPerRun frames from the start of the timeline: the zoom, the mask, the camera.
void BM_RenderFrames(benchmark::State& state) {
  const Setup& s = setup();
  const fs::path& package = state.range(1) ? s.masked_package : s.package;
  if (package.empty() || !s.gpu) return state.SkipWithError("set-up failed");
  const double children_before = vl_bench::children_cpu_seconds();
  auto opened = vl_session::EditSession::open(package, *s.gpu);
  auto compositor = vl_render::Compositor::create(*s.gpu);
  if (!opened || !compositor) return state.SkipWithError("open failed");
  std::optional<vl_session::EditSession> session(std::move(*opened));
  const Size size = size_of(state);
  session->decode_width_limit = size.decode_width;
  std::int64_t frames = 0;
  const double cpu_before = vl_bench::self_cpu_seconds();
  // As an export reads frames: the earlier frames are read back while the next ones are drawn,
  // with every read-back slot in flight, each handed to the conversion where it lies.
  if (!compositor->convert_read_backs(&look_at_frame)) return state.SkipWithError("read-back");
  std::vector<std::uint8_t> pixels;
  const auto take = [&] {
    const bool taken = bool(compositor->take_read_back(pixels));
    benchmark::DoNotOptimize(pixels.data());
    return taken;
  };
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerRun; ++i) {
      if (!session->render_frame(*compositor, i * 1000 / kFps, size.width, size.height)) {
        return state.SkipWithError("render");
      }
      if (!compositor->queue_read_back()) return state.SkipWithError("read-back");
      if (compositor->read_backs_queued() == vl_render::Compositor::kReadBackSlots && !take()) {
        return state.SkipWithError("read-back");
      }
    }
    while (compositor->read_backs_queued() > 0) {
      if (!take()) return state.SkipWithError("read-back");
    }
    frames += kFramesPerRun;
  }
  CpuSpent cpu{vl_bench::self_cpu_seconds() - cpu_before, 0};
  session.reset();  // drops the decoders, whose processes are then waited for
  cpu.children = vl_bench::children_cpu_seconds() - children_before;
  count(state, frames, cpu);
}

// The same frames of the screen video, decoded alone at the same size and rate.
void BM_DecodeScreen(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty()) return state.SkipWithError("set-up failed");
  std::int64_t frames = 0;
  const CpuSpent before{vl_bench::self_cpu_seconds(), vl_bench::children_cpu_seconds()};
  for (auto _ : state) {
    vl_media::reader::DecodeOptions options;
    options.fps = kFps;
    options.max_width = size_of(state).decode_width;
    auto decoder = vl_media::reader::VideoDecoder::open(s.package / "recording" / "screen.m3u8", options);
    if (!decoder) return state.SkipWithError("decoder");
    for (int i = 0; i < kFramesPerRun; ++i) {
      auto frame = decoder->next_frame();
      if (!frame || !*frame) return state.SkipWithError("decode");
      benchmark::DoNotOptimize((*frame)->data->data());
    }
    frames += kFramesPerRun;
  }
  count(state, frames,
        {vl_bench::self_cpu_seconds() - before.self, vl_bench::children_cpu_seconds() - before.children});
}

}  // namespace

BENCHMARK(BM_RenderFrames)->Name("frames_1080p/ours")->Args({1080, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DecodeScreen)->Name("frames_1080p/decode_only")->Args({1080, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderFrames)->Name("frames_720p/ours")->Args({720, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DecodeScreen)->Name("frames_720p/decode_only")->Args({720, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderFrames)->Name("frames_1080p_masked/ours")->Args({1080, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DecodeScreen)->Name("frames_1080p_masked/decode_only")->Args({1080, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
  const int rc = vl_bench::run_with_ratios(argc, argv, "decoder");
  for (const fs::path& p : {setup().package, setup().masked_package}) {
    if (!p.empty()) fs::remove_all(p.parent_path());
  }
  return rc;
}
