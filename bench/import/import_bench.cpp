// The import of a video file as a new project (probe, conversion into a recording, metadata,
// package) beside ffprobe and ffmpeg run alone with the same arguments on the same file. The
// source is 10 minutes of 1080p30 H.264 with AAC sound, so the picture is copied and the sound
// encoded again: the import adds bookkeeping, not work. Goal: within 1.1x of the two tools.
//
//   bench_import [--benchmark_enable_random_interleaving=true]
//
// Interleaved runs let load from elsewhere fall on both sides alike; the last lines give
// each side's throughput of source bytes and their ratio ("ours" over "tools": 0.91 or more
// meets the goal), and the medians are in the aggregate rows.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "ratio_reporter.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/import_video.h"
#include "vl_capture/video_probe.h"
#include "vl_import/video_import.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_platform/child_process.h"
#include "vl_session/preview_picture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMedia = VL_BENCH_MEDIA_DIR;

// The source, made by lavfi on the first run and kept.
const fs::path& source_video() {
  static const fs::path path = [] {
    const fs::path file = kMedia / "import-10min-1080p30.mp4";
    std::error_code ec;
    if (fs::exists(file, ec)) return file;
    fs::create_directories(kMedia, ec);
    const fs::path partial = kMedia / "import-10min-1080p30.part.mp4";
    auto made = vl_platform::run_to_completion(
        {"ffmpeg",
         {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=600", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=48000:duration=600", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-g", "60",
          "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", partial.string()}});
    if (made && made->exit_code == 0) fs::rename(partial, file, ec);
    return file;
  }();
  return path;
}

fs::path fresh(const std::string& name) {
  const fs::path dir = kMedia / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}

void BM_Import_ours(benchmark::State& state) {
  const fs::path& video = source_video();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = fresh("import-ours");
    const vl_import::ImportPlaces places{
        .recordings = dir / "recordings", .projects = dir / "projects", .companion_tool = std::nullopt};
    vl_import::OpenProgress progress;
    state.ResumeTiming();
    auto made = vl_import::import_video_file(video, progress, places);
    state.PauseTiming();
    if (!made) state.SkipWithError(made.error().text().c_str());
    // The preview picture is drawn on a thread of its own after the import has returned.
    vl_session::preview::wait_for_pending_writes(std::chrono::minutes(2));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(video)));
}

void BM_Import_tools(benchmark::State& state) {
  const fs::path& video = source_video();
  const auto& ffprobe = vl_media::ffmpeg::ffprobe_path();
  const auto ffmpeg = vl_capture::ffmpeg::ffmpeg_path();
  if (!ffprobe || !ffmpeg) {
    state.SkipWithError("ffmpeg or ffprobe missing");
    return;
  }
  // The import's own arguments, from the import's own probe, made before the runs.
  const auto probe = vl_capture::ffmpeg::probe_video(video);
  if (!probe) {
    state.SkipWithError(probe.error().fmt().c_str());
    return;
  }
  const auto args = vl_capture::import::import_video_args(video, *probe, vl_capture::import::kImportQuality);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = fresh("import-tools");
    state.ResumeTiming();
    auto probed = vl_platform::run_to_completion(
        {ffprobe->string(), {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", video.string()}});
    vl_platform::Command convert{ffmpeg->string(), args};
    convert.working_dir = dir.string();
    auto converted = vl_platform::run_to_completion(convert);
    if (!probed || !converted || converted->exit_code != 0) state.SkipWithError("ffprobe or ffmpeg failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(video)));
}

BENCHMARK(BM_Import_ours)->Name("import/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Import_tools)->Name("import/tools")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv, "tools"); }
