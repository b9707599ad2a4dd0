// The export encoder beside ffmpeg alone: 300 frames of 1920x1080 RGBA through VideoWriter's
// pipe, against the same ffmpeg command line reading the same frames from a raw file. The
// writer should add nothing but the pipe: goal, at most 1.05x ffmpeg alone.
//
//   bench_encoder   (runs of both interleaved; prints the ratio of the medians at the end)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/writer/encoder_arguments.h"
#include "vl_media/writer/video_writer.h"
#include "vl_platform/child_process.h"

namespace {

namespace fs = std::filesystem;
using vl_media::writer::VideoWriter;
using vl_media::writer::WriterOptions;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 300;
constexpr int kDistinctFrames = 30;  // cycled, to keep memory at 250 MB

struct Setup {
  fs::path dir;
  fs::path raw;  // the 300 frames, as the writer sends them
  WriterOptions options;
  std::vector<std::vector<std::uint8_t>> frames;

  const std::vector<std::uint8_t>& frame(int n) const { return frames[static_cast<std::size_t>(n % kDistinctFrames)]; }
};

// A moving gradient with a moving square, so the encoder has real motion to code.
std::vector<std::uint8_t> make_frame(int n) {
  std::vector<std::uint8_t> px(std::size_t{kWidth} * kHeight * 4);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * kWidth + x) * 4];
      const bool square = x - 100 - n * 20u < 200 && y - 300 < 200;
      p[0] = square ? 255 : static_cast<std::uint8_t>((x + n * 4) / 8);
      p[1] = square ? 255 : static_cast<std::uint8_t>(y / 5);
      p[2] = static_cast<std::uint8_t>(n * 8);
      p[3] = 255;
    }
  }
  return px;
}

bool frames_made = false;

const Setup& setup() {
  static const Setup s = [] {
    frames_made = true;
    Setup s;
    s.dir = fs::temp_directory_path() / ("vl-bench-encoder-" + std::to_string(::getpid()));
    fs::create_directories(s.dir);
    s.raw = s.dir / "frames.rgba";
    s.options.width = kWidth;
    s.options.height = kHeight;
    s.options.fps = 30;
    s.options.quality = 0.75;
    s.options.duration_ms = kFrames * 1000.0 / 30;
    s.options.codec = vl_media::writer::VideoCodec::H264;
    for (int i = 0; i < kDistinctFrames; ++i) s.frames.push_back(make_frame(i));
    std::ofstream raw(s.raw, std::ios::binary);
    for (int i = 0; i < kFrames; ++i) raw.write(reinterpret_cast<const char*>(s.frame(i).data()), s.frame(i).size());
    return s;
  }();
  return s;
}

double cpu_seconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of this process and its reaped children together: on a loaded machine the work
// done is steadier than the time it took.
struct CpuMeter {
  double start = cpu_seconds(RUSAGE_SELF) + cpu_seconds(RUSAGE_CHILDREN);
  void report(benchmark::State& state) const {
    state.counters["cpu_s"] = cpu_seconds(RUSAGE_SELF) + cpu_seconds(RUSAGE_CHILDREN) - start;
  }
};

void BM_VideoWriter(benchmark::State& state) {
  const Setup& s = setup();
  const CpuMeter cpu;
  for (auto _ : state) {
    auto w = VideoWriter::spawn(s.dir / "writer.mp4", s.options);
    if (!w) {
      state.SkipWithError(w.error().text().c_str());
      return;
    }
    for (int i = 0; i < kFrames; ++i) {
      if (auto r = w->write_frame(s.frame(i)); !r) {
        state.SkipWithError(r.error().text().c_str());
        return;
      }
    }
    auto done = std::move(*w).finish();
    if (!done) {
      state.SkipWithError(done.error().text().c_str());
      return;
    }
  }
  cpu.report(state);
}

void BM_FfmpegAlone(benchmark::State& state) {
  const Setup& s = setup();
  auto command = vl_media::ffmpeg::ffmpeg_command();
  if (!command) {
    state.SkipWithError(command.error().text().c_str());
    return;
  }
  auto args = vl_media::writer::encoder_arguments(s.options, (s.dir / "alone.mp4").string(), std::nullopt, {});
  std::replace(args.begin(), args.end(), std::string("pipe:0"), s.raw.string());  // the only difference
  command->args.insert(command->args.end(), args.begin(), args.end());
  const CpuMeter cpu;
  for (auto _ : state) {
    auto run = vl_platform::run_to_completion(*command);
    if (!run || run->exit_code != 0) {
      state.SkipWithError(run ? run->stderr_bytes.c_str() : "ffmpeg did not start");
      return;
    }
  }
  cpu.report(state);
}

// Each run is seconds of encoding on a shared machine: several runs, interleaved (see main),
// so that a change of load hits both sides alike.
BENCHMARK(BM_FfmpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(6);
BENCHMARK(BM_VideoWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(6);

// Keeps each benchmark's fastest and median run and its median CPU seconds, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    double fastest_ms = 1e300;
    double median_ms = 0;
    double median_cpu_s = 0;
  };
  std::map<std::string, Figures> figures;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      Figures& f = figures[r.run_name.function_name];
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        f.fastest_ms = std::min(f.fastest_ms, r.GetAdjustedRealTime());
      } else if (r.aggregate_name == "median") {
        f.median_ms = r.GetAdjustedRealTime();
        if (auto c = r.counters.find("cpu_s"); c != r.counters.end()) f.median_cpu_s = c->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);  // a later flag on the command line still wins
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto alone = reporter.figures.find("BM_FfmpegAlone");
  const auto writer = reporter.figures.find("BM_VideoWriter");
  if (alone != reporter.figures.end() && writer != reporter.figures.end()) {
    const auto& a = alone->second;
    const auto& w = writer->second;
    std::printf("VideoWriter / ffmpeg alone (goal <= 1.05x)\n");
    std::printf("  fastest run: %8.0f ms / %8.0f ms = %.3fx\n", w.fastest_ms, a.fastest_ms, w.fastest_ms / a.fastest_ms);
    std::printf("  median run:  %8.0f ms / %8.0f ms = %.3fx\n", w.median_ms, a.median_ms, w.median_ms / a.median_ms);
    std::printf("  median CPU:  %8.2f s  / %8.2f s  = %.3fx\n", w.median_cpu_s, a.median_cpu_s,
                w.median_cpu_s / a.median_cpu_s);
  }
  if (frames_made) {
    std::error_code ec;
    fs::remove_all(setup().dir, ec);
  }
  benchmark::Shutdown();
  return 0;
}
