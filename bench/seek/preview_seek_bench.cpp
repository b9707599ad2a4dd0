// A seek of the paused editor, from the request to its picture in the preview, on a recording as
// the display recorder makes them (20 s at 1440x900 and 60 fps, a key frame every 2 s), beside
// ffmpeg alone decoding from the key frame before each target to the target (the floor), in the
// same run. The targets are one pseudo-random list for all, each far from the one before.
//
//   ours:     the editor's seeker decodes the pictures on its worker, from an ffmpeg started
//             ahead, then the interface renders the frame and reads it back (the preview's
//             picture is then drawn);
//   ours_own_ffmpeg: the same with an ffmpeg started at each seek;
//   in_place: the frame rendered on the calling thread, decode and all, as the interface did
//             before the seeker (the interface waits the whole time);
//   floor:    ffmpeg -ss at the target in the segments that hold it, one raw frame out.
// The goal: picture within 1.3 times the floor (the ratio is printed last).
//
//   bench_preview_seek [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "app/editor/picture_seeker.h"
#include "ffmpeg_frame.h"
#include "ratio_reporter.h"
#include "session_package.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDurationMs = 20000, kFrameMs = 1000.0 / 60;
constexpr std::uint32_t kWidth = 1728, kHeight = 1080;  // the preview of a 1440x900 canvas

struct Setup {
  fs::path package;
  std::optional<vl_render::Gpu> gpu;
  std::vector<double> times;
};

fs::path recorder_package() {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-preview-seek-" + std::to_string(::getpid())) / "p.vorelle";
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  if (!vl_bench::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1440x900:rate=60:duration=20", "-c:v", "libx264",
                         "-preset", "veryfast", "-g", "120", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "2",
                         "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4", "-hls_fmp4_init_filename",
                         "screen-0000.mp4", "-hls_segment_filename", (rec / "screen-%04d.m4s").string(),
                         (rec / "screen.m3u8").string()}))
    return {};
  vl_bench::write_display_metadata(rec, kDurationMs, "screen.m3u8");
  vl_project::Project p = vl_bench::recording_project();
  p.scenes.front().slices = {vl_bench::slice("a", 0, kDurationMs)};
  vl_bench::write_project(dir, p);
  return dir;
}

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = recorder_package();
    if (auto g = vl_render::Gpu::create()) s.gpu = *g;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> within(0, kDurationMs - 100);
    double last = -10000;
    while (s.times.size() < 24) {
      const double t = std::floor(within(random) / kFrameMs) * kFrameMs;
      if (std::abs(t - last) < 2500) continue;
      s.times.push_back(t);
      last = t;
    }
    return s;
  }();
  return s;
}

struct Opened {
  std::optional<vl_session::EditSession> session;
  std::optional<vl_render::Compositor> compositor;
};

Opened open_session(const Setup& s) {
  Opened o;
  if (s.package.empty() || !s.gpu) return o;
  if (auto session = vl_session::EditSession::open(s.package, *s.gpu)) o.session.emplace(std::move(*session));
  if (auto c = vl_render::Compositor::create(*s.gpu)) o.compositor.emplace(std::move(*c));
  return o;
}

using Clock = std::chrono::steady_clock;

// Each seek's milliseconds, by benchmark, over every repetition.
std::map<std::string, std::vector<double>>& seek_ms() {
  static std::map<std::string, std::vector<double>> m;
  return m;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void count(benchmark::State& state, const std::string& name, std::int64_t seeks, const std::vector<double>& ms) {
  state.SetBytesProcessed(seeks * std::int64_t{1440} * 900 * 4);  // one recording frame a seek
  state.counters["seeks"] = benchmark::Counter(double(seeks), benchmark::Counter::kIsRate);
  state.counters["median_ms"] = median(ms);
  auto& all = seek_ms()[name];
  all.insert(all.end(), ms.begin(), ms.end());
}

// Times `seek` at every target, every iteration, as `name`; `seek` gives what failed, or null.
template <class Seek>
void time_seeks(benchmark::State& state, const std::string& name, Seek seek) {
  std::int64_t seeks = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    for (double t : setup().times) {
      const auto start = Clock::now();
      if (const char* failed = seek(t)) return state.SkipWithError(failed);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    seeks += std::int64_t(setup().times.size());
  }
  count(state, name, seeks, ms);
}

bool draw(Opened& o, double t, std::vector<std::uint8_t>& pixels) {
  if (!o.session->render_frame(*o.compositor, t, kWidth, kHeight)) return false;
  if (!o.compositor->read_pixels_into(pixels)) return false;
  benchmark::DoNotOptimize(pixels.data());
  return true;
}

void BM_Picture(benchmark::State& state) {
  Opened o = open_session(setup());
  if (!o.session || !o.compositor) return state.SkipWithError("set-up failed");
  vorelle::editor::PictureSeeker seeker;
  // As the paused editor decodes; the spare ffmpeg only with the benchmark's argument.
  o.session->decode_threads = vl_media::reader::seek_decode_threads(std::thread::hardware_concurrency());
  o.session->decode_frames_behind = 8;
  o.session->decode_from_spare = state.range(0) != 0;
  std::vector<std::uint8_t> pixels;
  time_seeks(state, state.range(0) ? "ours" : "ours_own_ffmpeg", [&](double t) -> const char* {
    const auto at = o.session->picture_times(t);
    if (!at) return "no pictures";
    for (;;) {
      const auto answer = seeker.request(*o.session, *at);
      if (answer.state == vorelle::editor::PictureSeeker::State::Failed) return "decode";
      if (answer.state == vorelle::editor::PictureSeeker::State::Ready) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // a frame of the idle interface
    }
    return draw(o, t, pixels) ? nullptr : "render";
  });
}

void BM_InPlace(benchmark::State& state) {
  Opened o = open_session(setup());
  if (!o.session || !o.compositor) return state.SkipWithError("set-up failed");
  std::vector<std::uint8_t> pixels;
  time_seeks(state, "in_place", [&](double t) -> const char* { return draw(o, t, pixels) ? nullptr : "render"; });
}

void BM_Floor(benchmark::State& state) {
  const Setup& s = setup();
  if (s.package.empty()) return state.SkipWithError("set-up failed");
  const fs::path playlist = s.package / "recording" / "screen.m3u8";
  time_seeks(state, "floor", [&](double t) -> const char* {
    return vl_bench::ffmpeg_frame_at(playlist, t, std::size_t{1440} * 900 * 4) ? nullptr : "ffmpeg frame";
  });
}

}  // namespace

BENCHMARK(BM_Picture)->Name("preview_seek/ours")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Picture)->Name("preview_seek/ours_own_ffmpeg")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_InPlace)->Name("preview_seek/in_place")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Floor)->Name("preview_seek/floor")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
  const int rc = vl_bench::run_with_ratios(argc, argv);
  // The medians over every seek of every repetition, each beside the floor's.
  const auto& all = seek_ms();
  const auto floor = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.first == "floor"; });
  for (const auto& [name, ms] : all) {
    const double m = median(ms);
    std::printf("%-48s median %.1f ms over %zu seeks", name.c_str(), m, ms.size());
    if (floor != all.end() && median(floor->second) > 0) std::printf(", %.2fx the floor", m / median(floor->second));
    std::printf("\n");
  }
  if (!setup().package.empty()) fs::remove_all(setup().package.parent_path());
  return rc;
}
