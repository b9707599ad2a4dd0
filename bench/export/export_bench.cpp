// A 60 s 1080p30 project exported through the export job's loop (decode, compose and draw,
// read-back, encode), beside ffmpeg alone encoding the same 1800 frames with the same encoder
// arguments, in the same run. ffmpeg alone reads the frames as the job drew them (its first
// export, which it decodes itself), so it too pays for a decoder beside its encoder; 1800 raw
// 1080p frames on disk would be 15 GB. Goal: the export within 1.15x of ffmpeg alone at the
// median, 1.3x with --busy taking half the cores.
// The last line puts the job's own CPU per frame (its decoder and encoder processes left out)
// beside the CPU per frame of ffmpeg alone, the medians of the runs.
//
//   bench_export [--busy N] [--seconds S] [--benchmark_repetitions=N]   (3 runs a side unless told)
//
// The ratios of the median and of the fastest runs are printed. --busy N spins N threads through
// both sides of the comparison, as other programs would; --seconds S makes a shorter project for
// quicker looks (the goal is of the 60 s one).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "cpu_time.h"
#include "ratio_reporter.h"
#include "session_package.h"
#include "vl_export/export_job.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/writer/encoder_arguments.h"
#include "vl_platform/child_process.h"

namespace {

namespace fs = std::filesystem;
namespace ex = vl_export;

double seconds_long = 60;  // the project's length, --seconds
// The job's settings, whose encoder options ffmpeg alone is given too.
const vl_export::ExportSettings kSettings{vl_bench::kFps, 0.75, 1080, false};

struct Setup {
  fs::path package;
  fs::path first_export;  // the job's frames, which ffmpeg alone encodes again
  std::string error;
};

// The 60 s package: a 1080p30 screen recording of one slice with a zoom, on a gradient background.
// It has no camera: the one decoder beside the encoder is the screen's.
fs::path make_package() {
  using vl_bench::ffmpeg;
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-export-" + std::to_string(::getpid())) / "p.vorelle";
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  const std::string seconds = std::to_string(int(seconds_long));
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + seconds, "-c:v", "libx264",
               "-preset", "veryfast", "-g", "30", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2",
               "-hls_playlist_type", "vod", (rec / "screen.m3u8").string()}))
    return {};
  vl_bench::write_display_metadata(rec, seconds_long * 1000, "screen.m3u8");
  vl_project::Project p = vl_bench::recording_project();
  vl_project::Scene& scene = p.scenes.front();
  scene.slices = {vl_bench::slice("a", 0, seconds_long * 1000)};
  vl_project::Zoom zoom;
  zoom.id = "z";
  zoom.type = "manual";
  zoom.manual_target_point = vl_project::Point{0.3, 0.4};
  zoom.source_start_ms = 10000;
  zoom.source_end_ms = 20000;
  scene.zooms.push_back(zoom);
  p.config.styles.background.type = "gradient";
  vl_bench::write_project(dir, p);
  return dir;
}

// One export through the job; the error text, or nothing.
std::optional<std::string> export_once(const fs::path& package, const fs::path& out) {
  auto [tx, rx] = vl::Channel<ex::ExportMsg>::make();
  ex::ExportJob job;
  job.out_path = out;
  job.settings = kSettings;
  job.tx = std::move(tx);
  job.package = package;
  job.details_input = vl_engine::DetailsInput{};
  ex::export_job(std::move(job));
  std::optional<std::string> error = "no outcome";
  while (auto m = rx.try_recv())
    if (auto* d = std::get_if<ex::ExportDone>(&*m))
      error = std::holds_alternative<fs::path>(d->outcome) ? std::nullopt
                                                          : std::optional(std::get<std::string>(d->outcome));
  return error;
}

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = make_package();
    if (s.package.empty()) {
      s.error = "ffmpeg could not make the package";
      return s;
    }
    s.first_export = s.package.parent_path() / "first.mp4";
    if (auto e = export_once(s.package, s.first_export)) s.error = *e;
    return s;
  }();
  return s;
}

// The CPU of a side's runs per exported frame: this process's own (busy loops left out), and
// that of its children, which ffmpeg's processes are once they have been waited for.
struct CpuCounter {
  benchmark::State& state;
  double self = vl_bench::self_cpu_seconds(), children = vl_bench::children_cpu_seconds();
  ~CpuCounter() {
    const double frames = double(state.iterations()) * seconds_long * vl_bench::kFps;
    if (frames <= 0) return;
    state.counters["cpu_self_ms"] = (vl_bench::self_cpu_seconds() - self) * 1000 / frames;
    state.counters["cpu_children_ms"] = (vl_bench::children_cpu_seconds() - children) * 1000 / frames;
  }
};

void BM_Export(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  CpuCounter cpu{state};
  for (auto _ : state)
    if (auto e = export_once(s.package, s.package.parent_path() / "ours.mp4")) return state.SkipWithError(e->c_str());
}

void BM_FfmpegAlone(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
  auto command = vl_media::ffmpeg::ffmpeg_command();
  if (!command) return state.SkipWithError(command.error().text().c_str());
  const auto options = vl_export::writer_options(kSettings, 1920, 1080, seconds_long * 1000);
  auto args = vl_media::writer::encoder_arguments(options, (s.package.parent_path() / "alone.mp4").string(), std::nullopt, {});
  // The raw pipe input ("-f rawvideo ... -i pipe:0") becomes the job's first export.
  const auto input = std::find(args.begin(), args.end(), std::string("pipe:0"));
  const auto first = std::find(args.begin(), input, std::string("-f"));
  args.erase(first, input + 1);
  args.insert(first, {"-i", s.first_export.string()});
  command->args.insert(command->args.end(), args.begin(), args.end());
  CpuCounter cpu{state};
  for (auto _ : state) {
    auto run = vl_platform::run_to_completion(*command);
    if (!run || run->exit_code != 0) return state.SkipWithError(run ? run->stderr_bytes.c_str() : "no ffmpeg");
  }
}

// Runs of tens of seconds on a shared machine: interleaved (see main); the medians and the
// fastest runs are compared.
// The repetitions come from the command line (see main), so a quick look may ask for fewer.
BENCHMARK(BM_FfmpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

class FastestReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> fastest_ms;
  std::map<std::string, std::vector<double>> run_ms;
  std::map<std::string, std::vector<double>> self_cpu_ms, whole_cpu_ms;  // per frame, one a run
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const std::string& name = r.run_name.function_name;
        auto [it, fresh] = fastest_ms.try_emplace(name, r.GetAdjustedRealTime());
        if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
        run_ms[name].push_back(r.GetAdjustedRealTime());
        const auto self = r.counters.find("cpu_self_ms"), children = r.counters.find("cpu_children_ms");
        if (self == r.counters.end() || children == r.counters.end()) continue;
        self_cpu_ms[name].push_back(double(self->second));
        whole_cpu_ms[name].push_back(double(self->second) + double(children->second));
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  vl_bench::take_busy_option(argc, argv);
  std::vector<char*> args;
  bool repetitions_given = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds_long = std::max(2.0, std::atof(argv[++i]));
      continue;
    }
    repetitions_given = repetitions_given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    args.push_back(argv[i]);
  }
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=3";
  args.insert(args.begin() + 1, interleave);
  if (!repetitions_given) args.insert(args.begin() + 1, repetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto alone = reporter.fastest_ms.find("BM_FfmpegAlone");
  const auto ours = reporter.fastest_ms.find("BM_Export");
  if (alone != reporter.fastest_ms.end() && ours != reporter.fastest_ms.end()) {
    const double ours_median = vl_bench::RatioReporter::median(reporter.run_ms["BM_Export"]);
    const double alone_median = vl_bench::RatioReporter::median(reporter.run_ms["BM_FfmpegAlone"]);
    std::printf("export / ffmpeg alone, medians (goal <= 1.15x quiet, <= 1.3x busy): %.0f ms / %.0f ms = %.3fx\n",
                ours_median, alone_median, ours_median / alone_median);
    std::printf("export / ffmpeg alone, fastest runs: %.0f ms / %.0f ms = %.3fx\n", ours->second,
                alone->second, ours->second / alone->second);
  }
  if (reporter.self_cpu_ms.count("BM_Export") && reporter.whole_cpu_ms.count("BM_FfmpegAlone")) {
    const double mine = vl_bench::RatioReporter::median(reporter.self_cpu_ms["BM_Export"]);
    const double theirs = vl_bench::RatioReporter::median(reporter.whole_cpu_ms["BM_FfmpegAlone"]);
    std::printf("export cpu per frame: ours %.1f ms, encoder %.1f ms: %.2fx\n", mine, theirs,
                theirs > 0 ? mine / theirs : 0.0);
    std::printf("export cpu per frame with its decoders and encoder: %.1f ms\n",
                vl_bench::RatioReporter::median(reporter.whole_cpu_ms["BM_Export"]));
  }
  if (!setup().package.empty()) {
    std::error_code ec;
    fs::remove_all(setup().package.parent_path(), ec);
  }
  benchmark::Shutdown();
  return 0;
}
