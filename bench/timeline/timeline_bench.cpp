// What the editor derives from the project on every drawn frame (the segments, the playhead's
// lookups, the audio lane entries) and the lane packing it runs after every edit, for a long
// edit: 2,000 slices and 500 audio items. Each is measured beside a plain copy of the same
// project in the same run, the floor of any work that reads the whole project.

#include "ratio_reporter.h"
#include "vl_engine/audio_lanes.h"
#include "vl_engine/lane_packing.h"
#include "vl_engine/timeline_segments.h"
#include "vl_engine/transitions.h"
#include "vl_json/print.h"
#include "vl_project/audio_clips.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace vl_engine;

constexpr std::size_t kSlices = 2000;
constexpr std::size_t kDetachedClips = 400;
constexpr std::size_t kVoiceOvers = 100;
constexpr int kLookupsPerFrame = 64;

// Slices of 1 to 4 s with speed changes, a title card every 100 and a transition every 10;
// 400 detached clips on three rows, 100 voice-overs and stored music, already packed.
const vl_project::Project& long_project() {
  static const vl_project::Project project = [] {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> length(1000, 4000);
    vl_project::Project p;
    p.config.audio.background_audio_file_name = "music.m4a";
    vl_project::Scene scene;
    double source = 0;
    for (std::size_t i = 0; i < kSlices; ++i) {
      vl_project::Slice s;
      s.id = "slice" + std::to_string(i);
      if (i % 100 == 50) {
        s.card = vl_project::Card{2000, "#0f1220"};
        s.source_start_ms = s.source_end_ms = source;
      } else {
        s.source_start_ms = source;
        s.source_end_ms = source + length(rng);
        s.time_scale = i % 7 == 0 ? 0.5 : 1;
        source = s.source_end_ms + 500;  // the cut-away rest
      }
      if (i % 10 == 1) s.transition = vl_project::Transition{"crossfade", 600};
      scene.slices.push_back(std::move(s));
    }
    const auto segments = timeline::build_segments(scene.slices);
    const double end = timeline::timeline_end(segments);
    std::vector<vl_project::AudioClip> clips;
    for (std::size_t i = 0; i < kDetachedClips; ++i) {
      vl_project::AudioClip c;
      c.id = "clip" + std::to_string(i);
      c.track = i % 2 ? vl_project::AudioClipTrack::SystemAudio : vl_project::AudioClipTrack::Microphone;
      c.output_start_ms = end * double(i) / kDetachedClips;
      c.source_start_ms = c.output_start_ms;
      c.source_end_ms = c.source_start_ms + end / kDetachedClips * 2.5;
      clips.push_back(c);
    }
    vl_project::tracks::write_audio_clips(scene, clips);
    for (std::size_t i = 0; i < kVoiceOvers; ++i) {
      vl_project::VoiceOver v;
      v.id = "vo" + std::to_string(i);
      v.file_name = v.id + ".wav";
      v.source_start_ms = scene.slices[i * (kSlices / kVoiceOvers) + 2].source_start_ms;
      v.voiceover_duration_ms = 3000;
      scene.voice_overs.push_back(std::move(v));
    }
    p.scenes.push_back(std::move(scene));
    lanes::pack_audio_lanes(p, segments);  // stores the music and settles the rows
    return p;
  }();
  return project;
}

// Every case processes the project once per iteration; counting its serialised size as the
// bytes of an iteration makes the printed ratio that of projects per second.
void set_rate(benchmark::State& state) {
  static const auto bytes = static_cast<std::int64_t>(
      vl_json::print_compact(vl_json::to_value(long_project())).size());
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_Copy(benchmark::State& state) {
  const vl_project::Project& project = long_project();
  for (auto _ : state) {
    vl_project::Project copy = project;
    benchmark::DoNotOptimize(copy);
  }
  set_rate(state);
}
BENCHMARK(BM_Copy)->Name("segments/copy");
BENCHMARK(BM_Copy)->Name("lookups/copy");
BENCHMARK(BM_Copy)->Name("lane_items/copy");
BENCHMARK(BM_Copy)->Name("packing/copy");

void BM_Segments(benchmark::State& state) {
  const auto& slices = long_project().scenes[0].slices;
  for (auto _ : state) {
    auto segments = timeline::build_segments(slices);
    benchmark::DoNotOptimize(segments);
  }
  set_rate(state);
}
BENCHMARK(BM_Segments)->Name("segments/ours");

// One frame's lookups at the playhead and around it: the segments, then locate, the slice
// anchor, the transition and the way back from source time at 64 times across the timeline.
void BM_Lookups(benchmark::State& state) {
  const vl_project::Scene& scene = long_project().scenes[0];
  const double end = timeline::timeline_end(timeline::build_segments(scene.slices));
  for (auto _ : state) {
    const auto segments = timeline::build_segments(scene.slices);
    double sum = 0;
    for (int i = 0; i < kLookupsPerFrame; ++i) {
      const double t = end * i / kLookupsPerFrame;
      const double source = timeline::locate(segments, t).value_or(0);
      sum += timeline::slice_at(scene, segments, t).source_ms;
      sum += timeline::output_time_of(segments, source).value_or(0);
      if (auto tr = timeline::transition_at(scene.slices, segments, t)) sum += tr->progress;
    }
    benchmark::DoNotOptimize(sum);
  }
  set_rate(state);
}
BENCHMARK(BM_Lookups)->Name("lookups/ours");

void BM_LaneItems(benchmark::State& state) {
  const vl_project::Project& project = long_project();
  const auto segments = timeline::build_segments(project.scenes[0].slices);
  for (auto _ : state) {
    auto entries = lanes::audio_lane_items(project, segments);
    benchmark::DoNotOptimize(lanes::lane_row_count(entries));
    benchmark::DoNotOptimize(entries);
  }
  set_rate(state);
}
BENCHMARK(BM_LaneItems)->Name("lane_items/ours");

// The packing of an already packed project: what every edit pays.
void BM_Packing(benchmark::State& state) {
  vl_project::Project project = long_project();
  const auto segments = timeline::build_segments(project.scenes[0].slices);
  for (auto _ : state) {
    lanes::pack_audio_lanes(project, segments);
    benchmark::DoNotOptimize(project);
  }
  set_rate(state);
}
BENCHMARK(BM_Packing)->Name("packing/ours");

}  // namespace

int main(int argc, char** argv) { return vl_bench::run_with_ratios(argc, argv); }
