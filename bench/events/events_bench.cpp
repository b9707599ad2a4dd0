// Reading a one-hour session's mouse moves (216,000 events at 60 a second, written by the input
// recorder's own event writer) into their records, beside a bare parse of the same file into
// JSON values in the same run.

#include "ratio_reporter.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_read.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/input_event.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <cmath>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 216'000;

const fs::path& moves_file() {
  static const fs::path file = [] {
    const fs::path path = fs::temp_directory_path() / "vl_bench_events" / "mousemoves-0.json";
    fs::create_directories(path.parent_path());
    auto out = vl_recording::input::EventFile::create(path);
    if (!out) std::abort();
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> coord(0, 1920);
    vl_recording::InputEvent e;
    e.cursor_id = "arrow";
    for (int i = 0; i < kEvents; ++i) {
      e.type = i % 20 == 0 ? "mouseDragged" : "mouseMoved";
      e.button = i % 20 == 0 ? std::optional<std::string>("left") : std::nullopt;
      e.process_time_ms = 1520.25 + i * 16.6667;
      e.unix_time_ms = 1714566896000.125 + i * 16.6667;
      // Logical points on a 150 % display carry fractions.
      e.x = std::round(coord(rng)) / 1.5;
      e.y = std::round(coord(rng) * 0.5625) / 1.5;
      if (!out->write(e)) std::abort();
    }
    if (!out->finish()) std::abort();
    return path;
  }();
  return file;
}

void BM_ReadMovesOurs(benchmark::State& state) {
  const fs::path& file = moves_file();
  for (auto _ : state) {
    auto events = vl_recording::read_input_events_file(file);
    if (!events || events->size() != kEvents) state.SkipWithError("events did not read");
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ReadMovesOurs)->Name("events/mousemoves/ours")->Unit(benchmark::kMillisecond);

// The same file read whole and parsed into untyped values, no records.
void BM_ReadMovesBareParse(benchmark::State& state) {
  const fs::path& file = moves_file();
  for (auto _ : state) {
    auto bytes = vl_recording::read_file(file);
    if (!bytes) state.SkipWithError("file did not read");
    auto v = vl_json::parse(*bytes);
    if (!v) state.SkipWithError(v.error().text().c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ReadMovesBareParse)->Name("events/mousemoves/bare_parse")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
