// The transcription job beside whisper.cpp called directly: one package with a 60 s voice-over
// (16 kHz mono WAV) and a model of the smallest published whisper's size written without
// weights, so that each 30 s window costs one encoder run and one decoder step. The job reads the project, decodes the
// file with ffmpeg, loads the model, recognises and writes the transcript; the baseline loads
// the same model and runs whisper_full_with_state on the same, already decoded samples with the
// same parameters. Goal: the job within 1.05x of the direct call.
//
//   bench_transcribe   (runs of both interleaved; prints the ratio of the best times at the end)

#include <benchmark/benchmark.h>

#include "tiny_whisper_model.h"
#include "vl_media/audio/read_audio.h"
#include "vl_transcribe/transcribe_job.h"
#include "vl_transcribe/whisper_params.h"

#include <whisper.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace vorelle::transcribe;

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
        << R"({"json": {"scenes": [{"voiceOvers": [{"id": "1", "sourceStartMs": 0, "voiceoverDurationMs": 60000,)"
        << R"( "fileName": "take.wav", "source": {"type": "microphone"}}]}]}})";
    auto audio = vl_media::audio::read_audio(take, vl_transcribe::recognizer_sample_rate, 1, std::nullopt);
    if (!audio) std::abort();
    s.samples = *audio->samples;
    return s;
  }();
  return s;
}

void BM_Job(benchmark::State& state) {
  auto& s = setup();
  JobServices services = default_services();
  services.fetch_model = [&](vl_transcribe::WhisperModel, const vl_transcribe::ByteProgress&,
                             const std::atomic<bool>&) -> vl::Result<fs::path, vl_transcribe::Error> { return s.model; };
  std::atomic<bool> cancel{false};
  std::uint64_t items = 0;
  for (auto _ : state) {
    LockedSender sender([](TranscribeMsg) {});
    auto r = transcribe_project(s.package, vl_transcribe::WhisperModel::Base, {"en", std::nullopt}, cancel, sender,
                                services);
    if (!r) state.SkipWithError(r.error().text().c_str());
    else items = (*r)[0].items;
  }
  state.counters["items"] = double(items);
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

class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      double& best = best_[run.benchmark_name().substr(0, run.benchmark_name().find('/'))];
      const double t = run.GetAdjustedRealTime();
      if (best == 0 || t < best) best = t;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double job = best_["transcribe_job"], direct = best_["whisper_direct"];
    std::printf("60 s file, tiny model: job %.0f ms, whisper.cpp direct %.0f ms: %.3fx (goal <= 1.05x)\n", job,
                direct, direct > 0 ? job / direct : 0.0);
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("VL_BENCH_WHISPER_LOG")) whisper_log_set([](enum ggml_log_level, const char*, void*) {}, nullptr);
  benchmark::Initialize(&argc, argv);
  // Interleaved, so a burst of load on the shared machine hits both sides alike.
  for (int i = 0; i < 5; ++i) {
    benchmark::RegisterBenchmark("whisper_direct", BM_Direct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("transcribe_job", BM_Job)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(setup().dir);
  return 0;
}
