// Everything the editor derives from one hour of a session's input (the input track, the
// automatic zooms, the keystroke badges and the drawn cursor stepped at 60 frames a second),
// beside reading that session's three event files into their records in the same run.

#include "ratio_reporter.h"
#include "synthetic_input.h"
#include "vl_engine/auto_zoom.h"
#include "vl_engine/camera/smoothed_cursor.h"
#include "vl_engine/input_track.h"
#include "vl_engine/keystrokes.h"
#include "vl_project/config.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/input_event.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr double kHourMs = 3600.0 * 1000;
constexpr double kStartMs = 1520.25;
constexpr double kFrameMs = 1000.0 / 60;

struct Session {
  vl_recording::SessionInputEvents events;
  std::array<fs::path, 3> files;  // moves, clicks, keystrokes
  std::int64_t bytes = 0;
};

const Session& session() {
  static const Session s = [] {
    Session s;
    s.events = vl_tools::synthetic_session(kHourMs, 11, kStartMs);
    const fs::path dir = fs::temp_directory_path() / "vl_bench_zooms";
    fs::create_directories(dir);
    s.files = {dir / "mousemoves-0.json", dir / "mouseclicks-0.json", dir / "keystrokes-0.json"};
    const std::vector<vl_recording::InputEvent>* lists[] = {&s.events.mouse_moves, &s.events.mouse_clicks,
                                                          &s.events.key_strokes};
    for (std::size_t i = 0; i < 3; ++i) {
      auto out = vl_recording::input::EventFile::create(s.files[i]);
      if (!out) std::abort();
      for (const auto& e : *lists[i]) {
        if (!out->write(e)) std::abort();
      }
      if (!out->finish()) std::abort();
      s.bytes += static_cast<std::int64_t>(fs::file_size(s.files[i]));
    }
    return s;
  }();
  return s;
}

// The editor's derivation, as the session and the frame builder run it over the whole hour.
void BM_Derive(benchmark::State& state) {
  const Session& s = session();
  const vl_project::CursorConfig cursor_settings;
  const vl_project::AnimationsConfig springs;
  std::size_t zoom_count = 0;
  for (auto _ : state) {
    const vl_engine::InputTrack track =
        vl_engine::analyse_input(s.events.mouse_moves, s.events.mouse_clicks, s.events.key_strokes,
                                 {0, 0, 1920, 1080}, {}, kStartMs, cursor_settings.remove_shake_treshold);
    auto zooms = vl_engine::auto_zooms(track, kHourMs, 2, true);
    zoom_count = zooms.size();
    auto badges = vl_engine::keystrokes(track.key_presses, false);
    auto cursor = vl_engine::camera::SmoothedCursor::make(springs.mouse_movement_spring);
    double angle = 0;
    for (double t = 0; t < kHourMs; t += kFrameMs) {
      angle += cursor.step(track, t, kFrameMs, true, cursor_settings.rotate_on_x_movement_ratio, 0)->angle;
    }
    benchmark::DoNotOptimize(zooms);
    benchmark::DoNotOptimize(badges);
    benchmark::DoNotOptimize(angle);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  state.counters["zooms"] = double(zoom_count);
}
BENCHMARK(BM_Derive)->Name("zooms/hour/ours")->Unit(benchmark::kMillisecond);

// Reading the same hour's three event files into their records.
void BM_ReadEvents(benchmark::State& state) {
  const Session& s = session();
  for (auto _ : state) {
    for (const fs::path& file : s.files) {
      auto events = vl_recording::read_input_events_file(file);
      if (!events) state.SkipWithError("events did not read");
      benchmark::DoNotOptimize(events);
    }
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
  state.counters["events"] = double(s.events.mouse_moves.size() + s.events.mouse_clicks.size() +
                                    s.events.key_strokes.size());
}
BENCHMARK(BM_ReadEvents)->Name("zooms/hour/reading_events")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
