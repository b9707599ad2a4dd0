// An idle frame of the editor screen (nothing changes, so nothing renders) on a long project —
// an hour of recording with hundreds of slices, zooms, masks, title cards, voice-overs and
// chapters — beside the same frame on a one-clip project and an empty frame of the same window,
// in one run. The goal: the long project's frame costs at most 1.2 times the one-clip frame.
// The counter lane_vertices is the size of the timeline's kept paint that every idle frame
// copies into its draw list.
//
// agent_chat: the idle frame of the one-clip project with the Agent tab open while a turn runs,
// its chat holding 400 items, beside the same frame with an empty chat. The goal: at most 1.5
// times the empty chat's frame (the items out of view are not laid out).
//
//   bench_editor --benchmark_repetitions=5
#include "ratio_reporter.h"
#include "session_package.h"

#include "app/editor/editor.h"
#include "app/editor/panels/agent/agent_turn.h"
#include "app/editor/panels/timeline/lanes_paint.h"
#include "app/editor/screen/screen.h"
#include "ui/headless.h"
#include "vl_platform/audio.h"
#include "vl_project/chapters.h"
#include "vl_project/envelope.h"
#include "vl_session/edit_session.h"

#include <imgui.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using vl_bench::ffmpeg;
constexpr vorelle::ui::Vec2 kWindow{1280, 800};

// A package over a recording of `seconds` at 160 × 90 and 2 fps, one HLS segment a minute.
fs::path recording_package(const std::string& name, int seconds) {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-editor-" + std::to_string(::getpid())) / name;
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=2:duration=" + std::to_string(seconds), "-c:v",
               "libx264", "-preset", "ultrafast", "-g", "120", "-pix_fmt", "yuv420p", "-f", "hls", "-hls_time", "60",
               "-hls_playlist_type", "vod", (rec / "screen.m3u8").string()}))
    return {};
  vl_bench::write_display_metadata(rec, seconds * 1000.0, "screen.m3u8");
  return dir;
}

using vl_bench::write_project;

fs::path one_clip_package() {
  const fs::path dir = recording_package("one.vorelle", 10);
  if (dir.empty()) return dir;
  vl_project::Project p = vl_bench::recording_project();
  p.scenes.front().slices = {vl_bench::slice("a", 0, 10000)};
  write_project(dir, p);
  return dir;
}

// An hour: 400 slices with gaps, a title card every 20, 200 zooms, 100 masks, 100 voice-overs
// and 60 chapters.
fs::path long_package() {
  const fs::path dir = recording_package("long.vorelle", 3600);
  if (dir.empty()) return dir;
  vl_project::Project p = vl_bench::recording_project();
  vl_project::Scene& s = p.scenes.front();
  fs::create_directories(dir / "voiceovers");
  std::vector<vl_project::Chapter> chapters;
  for (int i = 0; i < 400; ++i) {
    const double start = i * 9000.0;
    const std::string id = "s" + std::to_string(i);
    s.slices.push_back(vl_bench::slice(id.c_str(), start, start + 8000));
    if (i % 20 == 19) {
      vl_project::Slice card = vl_bench::slice(("card" + std::to_string(i)).c_str(), start + 8000, start + 8000);
      card.card = vl_project::Card{1500, "#203040"};
      s.slices.push_back(card);
    }
  }
  for (int i = 0; i < 200; ++i) {
    vl_project::Zoom z;
    z.id = "z" + std::to_string(i);
    z.type = "manual";
    z.manual_target_point = vl_project::Point{0.3, 0.4};
    z.source_start_ms = i * 18000.0;
    z.source_end_ms = z.source_start_ms + 3000;
    s.zooms.push_back(z);
  }
  for (int i = 0; i < 100; ++i) {
    vl_project::Mask m;
    m.id = "m" + std::to_string(i);
    m.type = "blur";
    m.bounds = {{20, 20, 60, 30}};
    m.source_start_ms = i * 36000.0;
    m.source_end_ms = m.source_start_ms + 5000;
    s.masks.push_back(m);
  }
  for (int i = 0; i < 100; ++i) {
    vl_project::VoiceOver v;
    v.id = "v" + std::to_string(i);
    v.file_name = "vo" + std::to_string(i) + ".wav";
    v.source_start_ms = i * 36000.0 + 1000;
    v.voiceover_duration_ms = 4000;
    s.voice_overs.push_back(v);
  }
  for (int i = 0; i < 60; ++i) chapters.push_back({"c" + std::to_string(i), "Chapter " + std::to_string(i), i * 60000.0, std::nullopt, {}});
  vl_project::tracks::write_chapters(s, chapters);
  write_project(dir, p);
  return dir;
}

struct EditorHooks : vorelle::ui::AppHooks {
  vorelle::editor::Editor* editor = nullptr;
  vorelle::screen::EditorPanels* panels = nullptr;
  void update(vorelle::ui::Context& ctx) override {
    if (editor) {
      vorelle::screen::update(ctx, *editor, *panels);
      return;
    }
    // The empty frame: one window over the whole screen.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWindow.x, kWindow.y));
    ImGui::Begin("##empty", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
  }
};

std::unique_ptr<vorelle::editor::Editor> open_editor(const fs::path& dir, const vl_render::Gpu& gpu) {
  auto session = vl_session::EditSession::open(dir, gpu);
  if (!session) {
    std::fprintf(stderr, "%s: %s\n", dir.c_str(), session.error().text().c_str());
    return nullptr;
  }
  auto e = vorelle::editor::open(dir, std::move(*session), gpu,
                                 {std::make_shared<vl_platform::audio::SyntheticHost>(), {}, nullptr});
  if (!e) return nullptr;
  return std::move(*e);
}

using Prepare =
    std::function<void(vorelle::ui::Context&, vorelle::editor::Editor&, vorelle::screen::EditorPanels&)>;

void idle_frames(benchmark::State& state, const fs::path& dir, const Prepare& prepare = {}) {
  auto gpu = vl_render::Gpu::create();
  if (!gpu) {
    state.SkipWithError("no GPU");
    return;
  }
  std::unique_ptr<vorelle::editor::Editor> ed;
  if (!dir.empty()) {
    ed = open_editor(dir, *gpu);
    if (!ed) {
      state.SkipWithError("the editor did not open");
      return;
    }
  }
  vorelle::ui::HeadlessRunner runner(kWindow);
  const std::unique_ptr<vorelle::screen::EditorPanels> panels = vorelle::screen::open_panels();
  EditorHooks hooks;
  hooks.editor = ed.get();
  hooks.panels = panels.get();
  if (prepare && ed) prepare(runner.context(), *ed, *panels);
  for (int i = 0; i < 10; ++i) runner.frame(hooks);  // rendered once, laid out, settled
  for (auto _ : state) runner.frame(hooks);
  if (ed && panels->main_area.lanes_paint)
    state.counters["lane_vertices"] = static_cast<double>(panels->main_area.lanes_paint->span.kept_vertices());
}

const fs::path& long_dir() {
  static const fs::path d = long_package();
  return d;
}
const fs::path& one_dir() {
  static const fs::path d = one_clip_package();
  return d;
}

// The Agent tab with a turn that runs until the benchmark ends, after `items` chat items: a
// request, its steps and the answer, over and over.
Prepare agent_chat(std::size_t items) {
  return [items](vorelle::ui::Context& ctx, vorelle::editor::Editor& ed, vorelle::screen::EditorPanels& panels) {
    namespace ap = vorelle::agent;
    ap::AgentPanel& panel = panels.agent;
    using Kind = ap::ChatItem::Kind;
    const Kind kinds[] = {Kind::User, Kind::ToolStep, Kind::ToolStep, Kind::Reply};
    for (std::size_t i = 0; i < items; ++i) {
      const Kind k = kinds[i % 4];
      panel.items.push_back({k, k == Kind::Reply ? "I tightened the pauses between sentences " + std::to_string(i) +
                                                      " and zoomed in on the menu the pointer opens."
                                : k == Kind::User ? "Tighten the pauses in the second minute, request " + std::to_string(i)
                                                  : "Cut 0:01.0 \u2013 0:02.5"});
    }
    auto running = std::make_shared<std::vector<ap::TurnStart>>();
    panel.launch = [running](ap::TurnStart t) {
      running->push_back(std::move(t));  // the worker's end of the channel stays open
      return true;
    };
    panel.endpoint = [] { return vl::Result<vl_agent::AgentEndpoint, std::string>(vl_agent::AgentEndpoint{"http://127.0.0.1:9/", "key", std::string(64, 'd')}); };
    ed.sidebar_open = true;
    ed.sidebar_section = vorelle::editor::SidebarSection::Agent;
    vorelle::agent::start_agent_turn(panel, ed.view(), ctx, "Keep going");
  };
}

void BM_IdleLong(benchmark::State& s) { idle_frames(s, long_dir()); }
void BM_IdleOneClip(benchmark::State& s) { idle_frames(s, one_dir()); }
void BM_EmptyFrame(benchmark::State& s) { idle_frames(s, {}); }
void BM_AgentChat(benchmark::State& s) { idle_frames(s, one_dir(), agent_chat(400)); }
void BM_AgentEmptyChat(benchmark::State& s) { idle_frames(s, one_dir(), agent_chat(0)); }

}  // namespace

// "ours" is the long project's frame, beside its two baselines.
BENCHMARK(BM_IdleLong)->Name("idle_frame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleOneClip)->Name("idle_frame/one_clip")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Name("idle_frame/empty_window")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgentChat)->Name("agent_chat/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgentEmptyChat)->Name("agent_chat/empty_chat")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  const int r = vl_bench::run_with_ratios(argc, argv);
  std::error_code ec;
  if (!long_dir().empty()) fs::remove_all(long_dir().parent_path(), ec);
  return r;
}
