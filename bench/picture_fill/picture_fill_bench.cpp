// The screen picture's fill on the CPU at 1920 x 1080, on the calling thread alone (its CPU per
// frame), beside the fill's previous form (the baseline), in the same run: from a picture in
// memory scaled down a little, from one zoomed in, and from a decoder's 4:2:0 planes converted
// where read, each at the widest steps the processor takes.
//
//   bench_picture_fill [--benchmark_repetitions=N]   (the ratio of the best runs is printed last)

#include <benchmark/benchmark.h>

#include <vector>

#include "picture_fill.h"
#include "previous_picture_fill.h"
#include "ratio_reporter.h"
#include "vl_media/reader/frame_planes.h"

namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

std::vector<std::uint8_t> varied_bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(i * 131 + (i >> 8) * 17 + (i >> 16));
  return bytes;
}

// A picture quad over the target: the whole picture scaled down into a padded frame, as the
// editor lays out a screen recording, or a zoom into part of it over the whole frame.
struct Placement {
  vl_render::Params params;
  vl_render::PixelBox box;  // the pixels inside the quad
};
Placement placement(bool zoomed) {
  Placement at;
  at.params.mode = 1;
  at.params.out_size = {float(kWidth), float(kHeight)};
  if (zoomed) {
    at.params.uv = {0.21f, 0.17f, 0.79f, 0.75f};
    at.params.dst = {0, 0, float(kWidth), float(kHeight)};
    at.box = {0, 0, std::int32_t(kWidth), std::int32_t(kHeight)};
  } else {
    at.params.dst = {96.3f, 54.7f, 1727.4f, 971.6f};
    at.box = {97, 55, 1823, 1026};
  }
  return at;
}

enum class Source { Pixels, Planes };

template <bool Previous>
void BM_Fill(benchmark::State& state) {
  const auto source = Source(state.range(0));
  const Placement at = placement(state.range(1) == 1);
  const std::vector<std::uint8_t> pixels = varied_bytes(std::size_t{kWidth} * kHeight * 4);
  const std::vector<std::uint8_t> plane_bytes = varied_bytes(std::size_t{kWidth} * kHeight * 3 / 2);
  const vl_media::reader::FramePlanes planes(vl_media::reader::PlanesBytes(plane_bytes.begin(), plane_bytes.end()),
                                             kWidth, kHeight, {9539, 13075, 16525, -3209, -6660, 128}, false);
  struct Rows final : vl_render::PictureRowSource {
    explicit Rows(const vl_media::reader::FramePlanes& p) : planes(p) {}
    void convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const override {
      planes.convert_row(row, from, to, out);
    }
    const vl_media::reader::FramePlanes& planes;
  } rows(planes);
  std::vector<std::uint8_t> target(std::size_t{kWidth} * kHeight * 4);
  const vl_render::PictureRows picture{pixels.data(), std::size_t{kWidth} * 4, kWidth, kHeight};
  const vl_render::TargetRows out{target.data(), std::size_t{kWidth} * 4};
  vl_render::BandWorkers workers(0);  // the caller runs every piece
  for (auto _ : state) {
    namespace previous = vl_render::previous;
    if constexpr (Previous) {
      if (source == Source::Pixels) previous::start_picture_fill(picture, at.params, at.box, {}, out, workers);
      else previous::start_picture_fill(rows, kWidth, kHeight, at.params, at.box, {}, out, workers);
    } else {
      if (source == Source::Pixels) vl_render::start_picture_fill(picture, at.params, at.box, {}, out, workers);
      else vl_render::start_picture_fill(rows, kWidth, kHeight, at.params, at.box, {}, out, workers);
    }
    workers.finish();
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * at.box.area() * 4);
}

#define VL_FILL_BENCH(name, source, zoomed)                                                                  \
  BENCHMARK(BM_Fill<false>)->Name(name "/ours")->Args({int(source), zoomed})->Unit(benchmark::kMillisecond); \
  BENCHMARK(BM_Fill<true>)->Name(name "/previous")->Args({int(source), zoomed})->Unit(benchmark::kMillisecond)

VL_FILL_BENCH("fill_scaled_down", Source::Pixels, 0);
VL_FILL_BENCH("fill_zoomed", Source::Pixels, 1);
VL_FILL_BENCH("fill_planes_scaled_down", Source::Planes, 0);
VL_FILL_BENCH("fill_planes_zoomed", Source::Planes, 1);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
