// The transcription job beside whisper.cpp called directly: one package with a 60 s voice-over
// (16 kHz mono WAV) and a model of the smallest published whisper's size written without
// weights, so that each 30 s window costs one encoder run and one decoder step. The job reads
// the project, decodes the file, loads the model, recognises and writes the transcript; the
// baseline loads the same model and runs whisper_full_with_state on the same, already decoded
// samples with the same parameters. Goal: the job within 1.05x of the direct call.
//
// The two sides run in pairs, the order swapped from one pair to the next, so that a burst of
// load on a shared machine falls on both alike; the figure is the median of the pairs' ratios.
// A third benchmark runs the job with a recogniser that hands back the segments the model gave,
// which is the job's own work around the model, measured without the model's noise.
//
//   bench_transcribe [pairs]   (default 15 pairs)

#include <benchmark/benchmark.h>

#include "tiny_whisper_model.h"
#include "vl_core/env.h"
#include "vl_media/audio/read_audio.h"
#include "vl_transcribe/recognizer.h"
#include "vl_transcribe/transcribe_job.h"
#include "vl_transcribe/whisper_params.h"

#include <whisper.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vl_transcribe;

struct Setup {
  fs::path dir, package, model;
  std::vector<float> samples;
};

Setup& setup() {
  static Setup s = [] {
    Setup s;
    s.dir = fs::temp_directory_path() / ("vl-bench-transcribe-" + std::to_string(::getpid()));
    s.package = s.dir / "Bench.vorelle";
    fs::create_directories(s.package / "voiceovers");
    fs::create_directories(s.dir / "models");
    s.model = s.dir / "models" / "ggml-tiny-random.bin";
    vl_transcribe::testing::TinyWhisperShape shape;
    shape.n_state = 384;  // the smallest published whisper's width and depth
    shape.n_head = 6;
    shape.n_audio_layer = 4;
    shape.n_text_layer = 4;
    shape.weights = false;
    vl_transcribe::testing::write_tiny_whisper_model(s.model, shape);
    const auto take = s.package / "voiceovers" / "take.wav";
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                            "'sine=frequency=220:sample_rate=16000:duration=60' -af 'volume=0.5' '" +
                            take.string() + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::ofstream(s.package / "project.json")
        << R"({"json": {"version": "3.0.0", "id": "p", "name": "Bench", "createdAt": "2024-01-02T03:04:05Z",)"
        << R"( "updatedAt": "2024-01-02T03:04:05Z", "config": {"recordingCrop": {"x": 0, "y": 0, "width": 1,)"
        << R"( "height": 1}}, "scenes": [{"id": "s", "name": "Scene", "type": "screen",)"
        << R"( "voiceOvers": [{"id": "1", "sourceStartMs": 0, "voiceoverDurationMs": 60000,)"
        << R"( "fileName": "take.wav", "source": {"type": "microphone"}}]}]}})";
    auto audio = vl_media::audio::read_audio(take, vl_transcribe::recognizer_sample_rate, 1, std::nullopt);
    if (!audio) std::abort();
    s.samples = *audio->samples;
    // The direct call may run first in the process, and whisper.cpp does not load ggml's CPU
    // backends itself: loading the model once through the job's loader loads them as the job does.
    if (!vl_transcribe::load_whisper(s.model)) std::abort();
    return s;
  }();
  return s;
}

void BM_Job(benchmark::State& state) {
  auto& s = setup();
  JobServices services = default_services();
  services.fetch_model = [&](vl_transcribe::WhisperModel, const vl_transcribe::ByteProgress&,
                             std::stop_token) -> vl::Result<fs::path, vl_transcribe::Error> { return s.model; };
  std::stop_token cancel;
  std::uint64_t items = 0;
  for (auto _ : state) {
    const TranscribeSender sender;  // empty: the progress goes nowhere
    auto r = transcribe_project(s.package, vl_transcribe::WhisperModel::Base, {"en", std::nullopt}, cancel, sender,
                                services);
    if (!r) state.SkipWithError(r.error().text().c_str());
    else items = (*r)[0].items;
  }
  state.counters["items"] = double(items);
}

// Hands back what the model gave once, at no cost: what is left is the job's own work.
class ReplayRecognizer final : public vl_transcribe::Recognizer {
 public:
  explicit ReplayRecognizer(std::vector<vl_transcribe::RecognizedSegment> segments) : segments_(std::move(segments)) {}
  vl::Result<std::vector<vl_transcribe::RecognizedSegment>, vl_transcribe::Error> recognize(
      std::span<const float>, const vl_transcribe::RecognizeOptions&, const vl_transcribe::PercentProgress&,
      std::stop_token) override {
    return segments_;
  }

 private:
  std::vector<vl_transcribe::RecognizedSegment> segments_;
};

void BM_JobAroundModel(benchmark::State& state) {
  auto& s = setup();
  static const std::vector<vl_transcribe::RecognizedSegment> segments = [&] {
    auto recognizer = vl_transcribe::load_whisper(s.model);
    if (!recognizer) std::abort();
    const vl_transcribe::RecognizeOptions options{"en", std::nullopt, vl_transcribe::recognizer_threads()};
    auto r = (*recognizer)->recognize(s.samples, options, {}, std::stop_token{});
    if (!r) std::abort();
    return *r;
  }();
  JobServices services = default_services();
  services.fetch_model = [&](vl_transcribe::WhisperModel, const vl_transcribe::ByteProgress&,
                             std::stop_token) -> vl::Result<fs::path, vl_transcribe::Error> { return s.model; };
  services.load_model = [](const fs::path&) -> vl::Result<std::shared_ptr<vl_transcribe::Recognizer>, vl_transcribe::Error> {
    return std::shared_ptr<vl_transcribe::Recognizer>(std::make_shared<ReplayRecognizer>(segments));
  };
  std::stop_token cancel;
  for (auto _ : state) {
    const TranscribeSender sender;  // empty: the progress goes nowhere
    auto r = transcribe_project(s.package, vl_transcribe::WhisperModel::Base, {"en", std::nullopt}, cancel, sender,
                                services);
    if (!r) state.SkipWithError(r.error().text().c_str());
  }
}

void BM_Direct(benchmark::State& state) {
  auto& s = setup();
  int segments = 0;
  for (auto _ : state) {
    whisper_context* ctx =
        whisper_init_from_file_with_params_no_state(s.model.c_str(), vl_transcribe::job_context_params());
    whisper_state* ws = whisper_init_state(ctx);
    const vl_transcribe::RecognizeOptions options{"en", std::nullopt, vl_transcribe::recognizer_threads()};
    const std::string language = "en";
    whisper_full_params p = vl_transcribe::job_whisper_params(options, language);
    if (whisper_full_with_state(ctx, ws, p, s.samples.data(), int(s.samples.size())) != 0)
      state.SkipWithError("whisper failed");
    segments = whisper_full_n_segments_from_state(ws);
    for (int i = 0; i < segments; ++i) benchmark::DoNotOptimize(whisper_full_get_segment_text_from_state(ws, i));
    whisper_free_state(ws);
    whisper_free(ctx);
  }
  state.counters["items"] = double(segments);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Keeps every run's time in order, so that the n-th job run pairs with the n-th direct run.
class PairedTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto& job = times_["transcribe_job"];
    const auto& direct = times_["whisper_direct"];
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(job.size(), direct.size()); ++i) ratios.push_back(job[i] / direct[i]);
    const double job_ms = median(job), direct_ms = median(direct), around_ms = median(times_["job_around_model"]);
    std::printf("60 s file, tiny model, %zu pairs: job median %.0f ms, whisper.cpp direct median %.0f ms\n",
                ratios.size(), job_ms, direct_ms);
    std::printf("  median of the pairs' ratios: %.3fx (goal <= 1.05x); pairs range %.3fx .. %.3fx\n", median(ratios),
                ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()),
                ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  the job's own work around the model: %.1f ms, %.2f%% of the direct call\n", around_ms,
                direct_ms > 0 ? 100 * around_ms / direct_ms : 0.0);
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!vl::env::is_set("VL_BENCH_WHISPER_LOG")) whisper_log_set([](enum ggml_log_level, const char*, void*) {}, nullptr);
  benchmark::Initialize(&argc, argv);
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const auto add = [](const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  };
  for (int i = 0; i < pairs; ++i) {
    if (i % 2 == 0) {
      add("whisper_direct", BM_Direct);
      add("transcribe_job", BM_Job);
    } else {
      add("transcribe_job", BM_Job);
      add("whisper_direct", BM_Direct);
    }
  }
  benchmark::RegisterBenchmark("job_around_model", BM_JobAroundModel)->Unit(benchmark::kMillisecond)->UseRealTime()
      ->Iterations(20)->Repetitions(5);
  PairedTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(setup().dir);
  return 0;
}
