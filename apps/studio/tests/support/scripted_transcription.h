#pragma once
// The captions transcription without the network or whisper.cpp: a recognizer that hears two
// words and the job's services around it, the model fetch held back until the test lets it go;
// a fixture package with a recorded take to transcribe, and frames until the job is over.

#include "app/editor/panels/takes.h"
#include "app/editor/panels/voice/new_voice_over.h"
#include "app/jobs/start_job.h"
#include "support/editor_frames.h"
#include "vl_transcribe/transcribe_job.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorelle::editor::testing {

class ScriptedRecognizer : public vl_transcribe::Recognizer {
 public:
  vl::Result<std::vector<vl_transcribe::RecognizedSegment>, vl_transcribe::Error> recognize(
      std::span<const float>, const vl_transcribe::RecognizeOptions& options,
      const vl_transcribe::PercentProgress& progress, std::stop_token) override {
    languages.push_back(options.language);
    progress(50);
    return std::vector<vl_transcribe::RecognizedSegment>{{" Hello", 0, 40, {}}, {" world", 50, 90, {}}};
  }
  std::vector<std::optional<std::string>> languages;
};

// Services that never touch the network or whisper.cpp; `gate` holds the model fetch back, and
// `models` receives each model the job asked for.
inline vl_transcribe::JobServices scripted(std::shared_ptr<ScriptedRecognizer> recognizer,
                                           std::shared_future<void> gate = {},
                                           std::shared_ptr<std::vector<vl_transcribe::WhisperModel>> models = nullptr) {
  vl_transcribe::JobServices s;
  s.fetch_model = [gate, models](vl_transcribe::WhisperModel model, const vl_transcribe::ByteProgress&,
                                 std::stop_token) -> vl::Result<std::filesystem::path, vl_transcribe::Error> {
    if (models) models->push_back(model);
    if (gate.valid()) gate.wait();
    return std::filesystem::path("/nonexistent/model.bin");
  };
  s.load_model = [recognizer](const std::filesystem::path&)
      -> vl::Result<std::shared_ptr<vl_transcribe::Recognizer>, vl_transcribe::Error> {
    return std::shared_ptr<vl_transcribe::Recognizer>(recognizer);
  };
  s.decode = [](const std::filesystem::path&) -> vl::Result<std::vector<float>, vl_transcribe::Error> {
    return std::vector<float>(16000, 0.1f);
  };
  return s;
}

// A fixture package with one recorded voice-over take, "take.wav" at 0 for 1 s; `edit` changes
// the project further.
inline Opened open_with_recorded_take(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {}) {
  Opened o = open_fixture(name, [&edit](vl_project::Project& p) {
    p.scenes.front().voice_overs.push_back(voice::new_voice_over(0, 1000, "take.wav"));
    if (edit) edit(p);
  });
  std::filesystem::create_directories(o.dir / "voiceovers");
  EXPECT_TRUE(panels::write_take_wav(o.dir / "voiceovers" / "take.wav", 48000, std::vector<float>(48000, 0.2f)));
  return o;
}

// Frames until the job is over, with a generous wait for a loaded machine.
inline bool run_until_transcribed(EditorFrames& f, Editor& ed) {
  const jobs::TranscribeJob& job = ed.panel_memory.get<jobs::TranscribeJob>();
  for (int i = 0; i < 3000 && job.running(); ++i) {
    f.frame();
    if (job.running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !job.running();
}

}  // namespace vorelle::editor::testing
