// Frames of a project through the editing session at 1920x1080: render_frame (decoding the
// screen and camera, building the frame, drawing it) plus read-back, beside decoding the
// screen video alone at the same size, in the same run. The package is made once with ffmpeg:
// a 1920x1080 HLS screen recording, a camera, a title card, a crossfade, a mask and a zoom.
//
//   bench_render [--benchmark_repetitions=N]   (the ratio of the best runs is printed last)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ratio_reporter.h"
#include "vl_media/reader/video_decoder.h"
#include "vl_platform/child_process.h"
#include "vl_project/envelope.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr double kFps = 30;
constexpr int kFramesPerRun = 60;

bool ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  auto r = vl_platform::run_to_completion(vl_platform::Command{"ffmpeg", all});
  return r && r->exit_code == 0;
}

void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

vl_project::Slice slice(const char* id, double start, double end) {
  vl_project::Slice s;
  s.id = id;
  s.source_start_ms = start;
  s.source_end_ms = end;
  return s;
}

fs::path make_package() {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-render-" + std::to_string(::getpid())) / "p.vorelle";
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=6", "-c:v", "libx264", "-preset",
               "veryfast", "-g", "30", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2", "-hls_playlist_type",
               "vod", (rec / "screen.m3u8").string()}) ||
      !ffmpeg({"-f", "lavfi", "-i", "smptebars=size=640x480:rate=30:duration=6", "-c:v", "libx264", "-preset",
               "veryfast", "-pix_fmt", "yuv420p", (rec / "camera.mp4").string()})) {
    return {};
  }
  write_text(rec / "metadata.json", R"({"recorders": [
    {"id": "d", "type": "display", "sessions": [{"durationMs": 6000, "processTimeStartMs": 0, "processTimeEndMs": 6000,
      "unixStartMs": 0, "unixEndMs": 6000, "outputFilename": "screen.m3u8"}]},
    {"id": "c", "type": "webcam", "sessions": [{"durationMs": 6000, "processTimeStartMs": 0, "processTimeEndMs": 6000,
      "unixStartMs": 0, "unixEndMs": 6000, "outputFilename": "camera.mp4"}]}]})");
  vl_project::Project p;
  p.version = "4.0.0";
  p.id = "bench";
  p.name = "Bench";
  vl_project::Scene scene;
  scene.type = "recording";
  scene.id = "sc";
  scene.name = "Default";
  scene.slices = {slice("a", 0, 2500), slice("b", 3000, 6000), slice("card", 6000, 6000)};
  scene.slices[1].transition = vl_project::Transition{"crossfade", 400};
  scene.slices[2].card = vl_project::Card{500, "#203040"};
  vl_project::Mask mask;
  mask.id = "m";
  mask.type = "blur";
  mask.bounds = {{200, 150, 600, 300}};
  mask.source_end_ms = 6000;
  scene.masks.push_back(mask);
  vl_project::Zoom zoom;
  zoom.id = "z";
  zoom.type = "manual";
  zoom.manual_target_point = vl_project::Point{0.3, 0.4};
  zoom.source_start_ms = 500;
  zoom.source_end_ms = 2000;
  scene.zooms.push_back(zoom);
  p.config.styles.background.type = "gradient";
  p.scenes.push_back(std::move(scene));
  write_text(dir / "project.json",
             vl_project::write_envelope(vl_project::Envelope{vl_project::json::write_record(p), std::nullopt}));
  return dir;
}

struct Setup {
  fs::path package;
  std::optional<vl_render::Gpu> gpu;
};

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = make_package();
    if (auto g = vl_render::Gpu::create()) s.gpu = *g;
    return s;
  }();
  return s;
}

void count(benchmark::State& state, std::int64_t frames) {
  state.SetBytesProcessed(frames * std::int64_t{kWidth} * kHeight * 4);
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// A run plays kFramesPerRun frames from the start of the timeline: the zoom, the mask, the camera.
void BM_RenderFrames(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty() || !s.gpu) return state.SkipWithError("set-up failed");
  auto session = vl_session::EditSession::open(s.package, *s.gpu);
  auto compositor = vl_render::Compositor::create(*s.gpu);
  if (!session || !compositor) return state.SkipWithError("open failed");
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerRun; ++i) {
      if (!session->render_frame(*compositor, i * 1000 / kFps, kWidth, kHeight)) return state.SkipWithError("render");
      auto pixels = compositor->read_pixels();
      if (!pixels) return state.SkipWithError("read-back");
      benchmark::DoNotOptimize(pixels->data());
    }
    frames += kFramesPerRun;
  }
  count(state, frames);
}

// The same frames of the screen video, decoded alone at the same size and rate.
void BM_DecodeScreen(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty()) return state.SkipWithError("set-up failed");
  std::int64_t frames = 0;
  for (auto _ : state) {
    vl_media::reader::DecodeOptions options;
    options.fps = kFps;
    auto decoder = vl_media::reader::VideoDecoder::open(s.package / "recording" / "screen.m3u8", options);
    if (!decoder) return state.SkipWithError("decoder");
    for (int i = 0; i < kFramesPerRun; ++i) {
      auto frame = decoder->next_frame();
      if (!frame || !*frame) return state.SkipWithError("decode");
      benchmark::DoNotOptimize((*frame)->data->data());
    }
    frames += kFramesPerRun;
  }
  count(state, frames);
}

}  // namespace

BENCHMARK(BM_RenderFrames)->Name("frames_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DecodeScreen)->Name("frames_1080p/decode_only")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
  const int rc = vl_bench::run_with_ratios(argc, argv);
  if (!setup().package.empty()) fs::remove_all(setup().package.parent_path());
  return rc;
}
