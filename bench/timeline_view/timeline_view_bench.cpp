// The timeline's frame: drawing and hit-testing (the toolkit frame building its draw lists, no
// GPU submission) a 1-hour project with 400 slices (speeds, title cards, transitions), 300
// zooms, 150 masks, 60 chapters, 400 detached audio clips on 3 rows, voice-overs, music parts
// and 40 layer items, in a 1600 x 900 window with the pointer over the clip lane, at the first
// fit and at 40 px/s in the middle. Its recording is a 1-hour lavfi stream at 64 x 36, 1 fps,
// made once per run. Baselines of the same run: an empty frame of the same window, and at
// 40 px/s a one-minute project of the same density, whose ratio shows that the cost follows
// what is visible rather than the project's length.
//
//   bench_timeline_view [--benchmark_repetitions=N]   (the ratios of the best runs come last)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "app/editor/editor.h"
#include "app/editor/panels/timeline/timeline.h"
#include "ratio_reporter.h"
#include "session_package.h"
#include "ui/headless.h"
#include "vl_project/chapters.h"
#include "vl_project/music_clips.h"
#include "vl_project/tracks.h"

#include <imgui.h>

namespace {

namespace fs = std::filesystem;
using namespace vorelle;

constexpr ui::Vec2 kWindow{1600, 900};
constexpr double kHourMs = 3600000;

fs::path make_hour_package() {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-timeline-" + std::to_string(::getpid())) / "p.vorelle";
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  if (!vl_bench::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=1:duration=3600", "-c:v", "libx264",
                         "-preset", "ultrafast", "-g", "60", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "600",
                         "-hls_playlist_type", "vod", (rec / "screen.m3u8").string()}))
    return {};
  vl_bench::write_display_metadata(rec, 3600000, "screen.m3u8");
  vl_project::Project p = vl_bench::recording_project();
  vl_project::Scene& scene = p.scenes.front();
  scene.slices = {vl_bench::slice("a", 0, 1000)};
  vl_bench::write_project(dir, p);
  return dir;
}

// The dense project over the first `length_ms` of the recording; counts scale with the length.
void fill_dense(vl_project::Project& p, double length_ms) {
  const auto per_hour = [&](int n) { return std::max(1, static_cast<int>(n * length_ms / kHourMs + 0.5)); };
  auto& scene = p.scenes.front();
  scene.slices.clear();
  const int slices = per_hour(400);
  const double step = length_ms / slices;
  for (int i = 0; i < slices; ++i) {
    vl_project::Slice s = vl_bench::slice("", i * step, (i + 1) * step - 100);
    s.id = "s" + std::to_string(i);
    if (i % 3 == 1) s.time_scale = 0.5;
    if (i % 5 == 2) s.transition = vl_project::Transition{"crossfade", 400};
    if (i % 10 == 7) {
      s.card = vl_project::Card{2000, "#203040"};
      s.source_end_ms = s.source_start_ms;
    }
    scene.slices.push_back(std::move(s));
  }
  const auto spread = [&](int n, auto make) {
    const int count = per_hour(n);
    for (int i = 0; i < count; ++i) make(i, length_ms * i / count, length_ms / count);
  };
  spread(300, [&](int i, double at, double room) {
    vl_project::Zoom z;
    z.id = "z" + std::to_string(i);
    z.type = "follow-click-groups";
    z.source_start_ms = at;
    z.source_end_ms = at + room * 0.6;
    scene.zooms.push_back(z);
  });
  spread(150, [&](int i, double at, double room) {
    vl_project::Mask m;
    m.id = "m" + std::to_string(i);
    m.type = "blur";
    m.source_start_ms = at;
    m.source_end_ms = at + room * 0.5;
    scene.masks.push_back(m);
  });
  std::vector<vl_project::Chapter> chapters;
  spread(60, [&](int i, double at, double) { chapters.push_back({"c" + std::to_string(i), "Chapter", at, {}, {}}); });
  vl_project::tracks::write_chapters(scene, chapters);
  std::vector<vl_project::AudioClip> clips;
  spread(400, [&](int i, double at, double room) {
    vl_project::AudioClip c;
    c.id = "ac" + std::to_string(i);
    c.output_start_ms = at;
    c.source_start_ms = at;
    c.source_end_ms = at + room * 2.5;  // overlapping neighbours spread over 3 rows
    c.layer = static_cast<std::uint32_t>(i % 3);
    clips.push_back(c);
  });
  vl_project::tracks::write_audio_clips(scene, clips);
  spread(20, [&](int i, double at, double room) {
    vl_project::VoiceOver v;
    v.id = "v" + std::to_string(i);
    v.file_name = "v.wav";
    v.source_start_ms = at;
    v.voiceover_duration_ms = room * 0.5;
    v.layer = 3;
    scene.voice_overs.push_back(v);
  });
  p.config.audio.background_audio_file_name = "music.m4a";
  std::vector<vl_project::MusicClip> music;
  spread(10, [&](int i, double at, double room) {
    vl_project::MusicClip m;
    m.id = "mu" + std::to_string(i);
    m.output_start_ms = at;
    m.duration_ms = room * 0.8;
    m.layer = 4;
    music.push_back(m);
  });
  vl_project::tracks::write_music_clips(scene, music);
  std::vector<vl_project::Track> tracks(2);
  tracks[0].id = "t0";
  tracks[0].kind = vl_project::ItemTrackKind::Text;
  tracks[1].id = "t1";
  tracks[1].kind = vl_project::ItemTrackKind::Video;
  tracks[1].role = "overlay";
  spread(40, [&](int i, double at, double room) {
    vl_project::Clip c;
    c.id = "l" + std::to_string(i);
    c.output_start_ms = at;
    c.source_end_ms = room * 0.5;
    tracks[static_cast<std::size_t>(i % 2)].clips.push_back(c);
  });
  vl_project::tracks::write_tracks(scene, tracks);
}

struct Setup {
  fs::path package;
  std::optional<vl_render::Gpu> gpu;
};

const Setup& setup() {
  static const Setup s = [] {
    Setup s;
    s.package = make_hour_package();
    if (auto g = vl_render::Gpu::create()) s.gpu = *g;
    return s;
  }();
  return s;
}

std::unique_ptr<editor::Editor> open_editor(double length_ms) {
  const Setup& s = setup();
  if (s.package.empty() || !s.gpu) return nullptr;
  auto session = vl_session::EditSession::open(s.package, *s.gpu);
  if (!session) return nullptr;
  auto ed = editor::open(s.package, std::move(*session), *s.gpu,
                         editor::OpenOptions{std::make_shared<vl_platform::audio::SyntheticHost>(), {}, nullptr});
  if (!ed) return nullptr;
  fill_dense((*ed)->project(), length_ms);
  (*ed)->project_changed();
  return std::move(*ed);
}

// One toolkit window over the whole screen, its body the timeline or nothing.
struct Frames : ui::AppHooks {
  editor::Editor* ed = nullptr;
  timeline::TimelineState state;
  void update(ui::Context& ctx) override {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWindow.x, kWindow.y));
    ImGui::Begin("bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    if (ed) timeline::timeline(ctx, {{0, 0}, kWindow}, ed->view(), state);
    ImGui::End();
  }
};

enum class View { FirstFit, Middle };

void run(benchmark::State& bench, editor::Editor* ed, View view) {
  ui::HeadlessRunner runner(kWindow);
  Frames frames;
  frames.ed = ed;
  const ui::Vec2 over_clips{800, 88};
  runner.frame(frames, {ui::ev::PointerMoved{over_clips}});
  for (auto _ : bench) {
    // The view starts over (the first fit every frame); what the timeline counted of the
    // project stays, as it does between the frames of a real session.
    frames.state.px_per_s = 40;
    frames.state.scroll = 0;
    if (view == View::Middle && ed) {
      frames.state.px_per_s = 40;
      const double total = ed->timeline_end();  // display and output lengths are close; any middle will do
      frames.state.scroll = static_cast<float>(total / 2000 * 40);
    }
    runner.frame(frames, {ui::ev::PointerMoved{over_clips}});
  }
  bench.counters["frames"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
}

void BM_Timeline(benchmark::State& bench, double length_ms, View view) {
  auto ed = open_editor(length_ms);
  if (!ed) return bench.SkipWithError("set-up failed");
  run(bench, ed.get(), view);
}

void BM_Empty(benchmark::State& bench) { run(bench, nullptr, View::FirstFit); }

// Ratios of frame rates, ours over the baseline, to three significant digits.
class Reporter : public vl_bench::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      double& best = rates_[run.run_name.function_name];
      best = std::max(best, 1.0 / run.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const char* ours, const char* base, const char* goal) {
      if (!rates_.count(ours) || !rates_.count(base)) return;
      std::printf("%-28s / %-24s %#.3g (goal %s)\n", ours, base, rates_[ours] / rates_[base], goal);
    };
    ratio("first_fit/ours", "first_fit/empty_frame", ">= 0.004");
    ratio("middle_40px/ours", "middle_40px/empty_frame", ">= 0.004");
    ratio("middle_40px/ours", "middle_40px/one_minute", ">= 0.5");
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

BENCHMARK_CAPTURE(BM_Timeline, first_fit/ours, kHourMs, View::FirstFit)->Name("first_fit/ours")->UseRealTime();
BENCHMARK(BM_Empty)->Name("first_fit/empty_frame")->UseRealTime();
BENCHMARK_CAPTURE(BM_Timeline, middle/ours, kHourMs, View::Middle)->Name("middle_40px/ours")->UseRealTime();
BENCHMARK(BM_Empty)->Name("middle_40px/empty_frame")->UseRealTime();
BENCHMARK_CAPTURE(BM_Timeline, middle/one_minute, 60000.0, View::Middle)->Name("middle_40px/one_minute")->UseRealTime();

int main(int argc, char** argv) {
  vl_bench::reuse_heap_memory();
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!setup().package.empty()) fs::remove_all(setup().package.parent_path());
  return 0;
}
