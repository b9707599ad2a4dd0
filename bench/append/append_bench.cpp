// A 5 s clip appended to a 10-minute recording (probes, the one ffmpeg run, the files moved in
// through their backup, metadata.json) beside ffmpeg run alone with the same arguments on the
// same files. The run encodes the whole screen again, so the append adds bookkeeping, not
// work. Goal: within 1.1x of ffmpeg alone.
//
//   bench_append [--benchmark_enable_random_interleaving=true]
//
// The aggregate rows give each side's median; the last line compares their best runs ("ours"
// over "ffmpeg": 0.91 or more meets the goal).

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>

#include "ratio_reporter.h"
#include "vl_capture/append_video.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/video_encoder.h"
#include "vl_platform/child_process.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMedia = VL_BENCH_MEDIA_DIR;
constexpr double kRecordingSeconds = 600;

bool ffmpeg_ok(std::vector<std::string> args, const fs::path& working_dir = {}) {
  vl_platform::Command command{"ffmpeg", std::move(args)};
  command.working_dir = working_dir.string();
  auto ran = vl_platform::run_to_completion(command);
  return ran && ran->exit_code == 0;
}

// A finished recording of 10 minutes: the screen as the recorder's HLS (320x180, 30 fps) with
// its metadata, and a microphone.
const fs::path& recording() {
  static const fs::path dir = [] {
    const fs::path out = kMedia / "append-10min-recording";
    std::error_code ec;
    if (fs::exists(out / "metadata.json", ec)) return out;
    const fs::path partial = kMedia / "append-10min-recording.part";
    fs::remove_all(partial, ec);
    fs::create_directories(partial, ec);
    std::vector<std::string> args = {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=600",
                                     "-c:v", "libx264", "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p"};
    for (std::string& a : vl_capture::ffmpeg::hls_output_args("channel-1-display-0")) args.push_back(std::move(a));
    const bool screen = ffmpeg_ok(args, partial);
    const bool mic = ffmpeg_ok({"-y", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=600",
                                "-c:a", "aac", (partial / "channel-2-microphone-0.m4a").string()});
    vl_recording::RecordingInfo info;
    info.version = "1.0.0";
    info.bounds = {0, 0, 320, 180};
    info.sessions = {{0, 1000, 1000 + kRecordingSeconds * 1000, 1714566896000, 1714566896000 + kRecordingSeconds * 1000}};
    info.audio = {{"default", "microphone", 2}};
    const bool written = bool(vl_recording::metadata::write_metadata(info, partial, "complete"));
    if (screen && mic && written) fs::rename(partial, out, ec);
    return out;
  }();
  return dir;
}

const fs::path& clip() {
  static const fs::path file = [] {
    const fs::path out = kMedia / "append-clip-5s.mp4";
    std::error_code ec;
    if (fs::exists(out, ec)) return out;
    const fs::path partial = kMedia / "append-clip-5s.part.mp4";
    if (ffmpeg_ok({"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=240x180:rate=25:duration=5", "-f", "lavfi", "-i",
                   "sine=frequency=880:duration=5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                   "aac", partial.string()}))
      fs::rename(partial, out, ec);
    return out;
  }();
  return file;
}

// A fresh copy of the recording for one run.
fs::path fresh_copy(const std::string& name) {
  const fs::path dir = kMedia / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::copy(recording(), dir, fs::copy_options::recursive, ec);
  return dir;
}

void BM_Append_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = fresh_copy("append-ours");
    std::atomic<std::uint64_t> progress{0};
    std::atomic<bool> cancel{false};
    state.ResumeTiming();
    auto appended = vl_capture::merge::append_video(dir, clip(), progress, cancel);
    if (!appended) state.SkipWithError(appended.error().fmt().c_str());
  }
}

void BM_Append_ffmpeg(benchmark::State& state) {
  const auto ffmpeg = vl_capture::ffmpeg::ffmpeg_path();
  const fs::path source = recording();
  auto screen = vl_capture::ffmpeg::probe_video(source / "channel-1-display-0.m3u8");
  auto video = vl_capture::ffmpeg::probe_video(clip());
  if (!ffmpeg || !screen || !video) {
    state.SkipWithError("ffmpeg missing or the media do not probe");
    return;
  }
  // The append's own arguments, from the same probes, made before the runs.
  vl_capture::merge::AppendPlan plan{source / "channel-1-display-0.m3u8", clip(), source / "channel-2-microphone-0.m4a",
                                     std::nullopt, 0, *screen, *video, "channel-2-microphone-0.m4a", std::nullopt};
  const std::vector<std::string> args = vl_capture::merge::append_video_args(plan);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = kMedia / "append-ffmpeg";
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    state.ResumeTiming();
    vl_platform::Command command{ffmpeg->string(), args};
    command.working_dir = work.string();
    auto ran = vl_platform::run_to_completion(command);
    if (!ran || ran->exit_code != 0) state.SkipWithError("ffmpeg failed");
  }
}

BENCHMARK(BM_Append_ours)->Name("append/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Append_ffmpeg)->Name("append/ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv, "ffmpeg"); }
