// The playback engine's output callback: the time it takes per second of output on a busy
// project (40 pieces of the recorded microphone, 20 voice-over takes, 4 music parts over a
// minute) beside a project of one piece, in one run. The goal: the busy project costs at most
// twice the plain one, since a buffer chooses what can sound in its time once, not per frame.
//
//   bench_playback --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// (interleaved, the two projects' repetitions meet the same load on a busy machine)
#include "session_package.h"

#include "vl_playback/playback.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vl_playback::Playback;
using vl_playback::PlaybackInput;
constexpr double kTimelineMs = 60000;

struct Fixture {
  fs::path package;
  fs::path mic;
  bool ok = false;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture f;
    const fs::path dir = fs::temp_directory_path() / ("vl-bench-playback-" + std::to_string(::getpid()));
    f.package = dir / "p.vorelle";
    f.mic = dir / "mic.wav";
    fs::create_directories(f.package / "voiceovers");
    fs::create_directories(f.package / "assets");
    const auto tone = [](int hz, int seconds, const fs::path& out) {
      return vl_bench::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(hz) + ":duration=" + std::to_string(seconds),
                               "-ac", "2", "-ar", "48000", "-c:a", "pcm_f32le", out.string()});
    };
    f.ok = tone(440, 65, f.mic) && tone(550, 5, f.package / "voiceovers" / "take.wav") &&
           tone(330, 20, f.package / "assets" / "music.wav");
    return f;
  }();
  return f;
}

vl_project::Project project(bool busy) {
  vl_project::Project p;
  vl_project::Scene& scene = p.scenes.emplace_back();
  scene.slices.push_back(vl_bench::slice("s", 0, kTimelineMs));
  std::vector<vl_project::AudioClip> clips;
  const int pieces = busy ? 40 : 1;
  for (int i = 0; i < pieces; ++i) {
    vl_project::AudioClip c;
    c.id = "c" + std::to_string(i);
    const double length = kTimelineMs / pieces;
    c.output_start_ms = c.source_start_ms = i * length;
    c.source_end_ms = (i + 1) * length;
    c.layer = static_cast<std::uint32_t>(i % 2);
    clips.push_back(c);
  }
  vl_project::tracks::write_audio_clips(scene, clips);
  if (!busy) return p;
  for (int i = 0; i < 20; ++i) {
    vl_project::VoiceOver v;
    v.id = "v" + std::to_string(i);
    v.file_name = "take.wav";
    v.source_start_ms = i * 3000;
    v.voiceover_duration_ms = 2500;
    v.boost_db = i % 2 ? 6 : 0;
    scene.voice_overs.push_back(v);
  }
  p.config.audio.background_audio_file_name = "music.wav";
  std::vector<vl_project::MusicClip> music;
  for (int i = 0; i < 4; ++i) {
    vl_project::MusicClip m;
    m.id = "m" + std::to_string(i);
    m.output_start_ms = i * 15000;
    m.duration_ms = 15000;
    music.push_back(m);
  }
  vl_project::tracks::write_music_clips(scene, music);
  return p;
}

void BM_CallbackPerOutputSecond(benchmark::State& state) {
  const Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError("ffmpeg could not make the tones");
    return;
  }
  const vl_project::Project p = project(state.range(0) != 0);
  PlaybackInput input = vl_playback::playback_input(p, f.package);
  input.recorded = {{f.mic, 0, vl_playback::TrackKind::Microphone}};
  Playback playback;
  playback.load_project(input);
  while (playback.decoders_running() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto& shared = *playback.shared();
  std::vector<float> buffer(480 * 2);
  double position = 0;
  for (auto _ : state) {
    // One second of output in 10 ms buffers, walking through the whole minute.
    playback.start(position);
    for (int i = 0; i < 100; ++i) vl_playback::output_callback(shared, buffer, {});
    benchmark::DoNotOptimize(buffer.data());
    position = shared.position_ms >= kTimelineMs - 1000 ? 0 : shared.position_ms;
  }
  state.SetLabel(state.range(0) ? "busy" : "one piece");
}
BENCHMARK(BM_CallbackPerOutputSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Prints the medians of the repetitions and the busy project's ratio to the plain one.
class MedianRatio : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.args] = run.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (medians_.size() == 2) {
      const double one = medians_["0"], busy = medians_["1"];
      std::printf("callback per output second (median CPU): one piece %.1f us, busy %.1f us: %.2fx (goal <= 2)\n", one,
                  busy, one > 0 ? busy / one : 0.0);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianRatio reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
