// Throughput of the two colour conversions every frame passes through on a 1920 x 1080 frame:
// the export's RGBA to yuv420p and the decoder's yuv420p to RGBA, each beside its previous
// form (the baseline), in the same run.

#include <benchmark/benchmark.h>

#include <vector>

#include "previous_conversions.h"
#include "ratio_reporter.h"
#include "reader/yuv_to_rgba.h"
#include "writer/rgba_to_yuv420p.h"

namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

// The odd step 131 takes each aligned run of 256 bytes through all 256 values, and the shifted
// terms start the next run elsewhere: byte 1 is 131, byte 2 is 6 (262 wrapped), byte 256 is 17. No
// random source is used, so both sides convert the same input.
std::vector<std::uint8_t> varied_bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(i * 131 + (i >> 8) * 17 + (i >> 16));
  return bytes;
}

// The conversion is a template argument, so both sides run the same loop and must accept the same
// call.
template <auto Convert>
void BM_RgbaToYuv420p(benchmark::State& state) {
  const std::vector<std::uint8_t> rgba = varied_bytes(kPixels * 4);
  // One Y byte a pixel plus a quarter each of U and V: 3,110,400 bytes for this frame.
  std::vector<std::uint8_t> out(kPixels * 3 / 2);
  for (auto _ : state) {
    Convert(rgba, kWidth, kHeight, out);
    // This and the clobber below make the output count as read, so the compiler cannot drop the
    // conversion's writes.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counted on the RGBA side, 8,294,400 bytes a frame, in both directions.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * 4));
}
BENCHMARK(BM_RgbaToYuv420p<vl_media::writer::rgba_to_yuv420p>)
    ->Name("rgba_to_yuv420p/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbaToYuv420p<previous::writer_rows::rgba_to_yuv420p>)
    ->Name("rgba_to_yuv420p/baseline")
    ->Unit(benchmark::kMillisecond);

template <auto Convert>
void BM_Yuv420pToRgba(benchmark::State& state) {
  const std::vector<std::uint8_t> planes = varied_bytes(kPixels * 3 / 2);
  // Worked out once before the loop, so the timing covers the conversion alone.
  const vl_media::reader::YuvFactors factors = vl_media::reader::yuv_factors({vl::YuvMatrix::bt709, false});
  std::vector<std::uint8_t> out(kPixels * 4);
  for (auto _ : state) {
    Convert(planes, kWidth, kHeight, factors, false, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * 4));
}
BENCHMARK(BM_Yuv420pToRgba<vl_media::reader::yuv420p_to_rgba>)
    ->Name("yuv420p_to_rgba/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yuv420pToRgba<previous::reader_rows::yuv420p_to_rgba>)
    ->Name("yuv420p_to_rgba/baseline")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
