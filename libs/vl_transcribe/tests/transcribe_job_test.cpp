/*
 * Runs the whole transcription job on small project packages, with real audio decoding and file
 * writing but a scripted recognizer in place of the speech model. The fixture lays out a package
 * and a models folder, write_project() adds the project and recorder files, and run() calls
 * transcribe_project and collects its messages. Tests then read the transcripts back from disk and
 * compare them with the script. Two tests go through worker() instead, where the outcome arrives
 * as a Finished message.
 */
#include "vl_transcribe/transcribe_job.h"

#include "vl_project/transcript_files.h"
#include "vl_transcribe/sources.h"

#include "env_guard.h"
#include "fixture_package.h"

#include "vl_project/package.h"

#include <gtest/gtest.h>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;
using namespace vl_transcribe::testing;

// Answers every source with the same script, plus one word giving the number of samples.
class ScriptedRecognizer : public Recognizer {
 public:
  // Start and end times are in units of 10 ms, so 42 becomes 420 ms in the transcript.
  std::vector<RecognizedSegment> script;
  std::vector<RecognizeOptions> calls;
  bool cancel_after = false;
  // Points at the fixture's stop source; must be set before cancel_after is used.
  std::stop_source* cancel_flag = nullptr;

  vl::Result<std::vector<RecognizedSegment>, Error> recognize(std::span<const float> samples,
                                                              const RecognizeOptions& options,
                                                              const PercentProgress& progress,
                                                              std::stop_token) override {
    calls.push_back(options);
    // Two of the three values are out of range on purpose: the job has to turn them into 0, 60 and
    // 100.
    progress(-5);
    progress(60);
    progress(150);
    // The stop comes after the work is done and the call still succeeds, so the job must look at
    // the token itself before it writes.
    if (cancel_after) cancel_flag->request_stop();
    auto out = script;
    // The sample count shows how much audio the decoder delivered; the times 300 to 310 come out
    // as 3000 to 3100 ms.
    out.push_back({" n=" + std::to_string(samples.size()), 300, 310, {}});
    return out;
  }
};

class TranscribeJob : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(VL_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    package = root / "Demo.vorelle";
    models = root / "models";
    fs::create_directories(models);
    // An installed base model (the right length, sparse): no download is attempted.
    const auto model_file = models / "ggml-base.bin";
    { std::ofstream(model_file) << "x"; }
    // The length is what makes the model count as installed; the one byte of content is never
    // loaded, since load_model is replaced below.
    fs::resize_file(model_file, whisper_model_info(WhisperModel::Base).size);
    env.set("VL_WHISPER_MODELS", models.string());
    // Both locations stay on this machine, so a download started by mistake cannot reach a public
    // server.
    env.set("VL_MODEL_MIRROR_BASE", "http://127.0.0.1:9/none");
    env.set("VL_WHISPER_MODEL_REPO", "http://127.0.0.1:9/none");

    recognizer = std::make_shared<ScriptedRecognizer>();
    recognizer->cancel_flag = &cancel;
    // One segment for each rule: plain text is trimmed, a blank-audio marker is dropped, text in
    // parentheses becomes a sound label, and an end before the start is raised to the start. With
    // the sample-count segment added, four of five remain.
    recognizer->script = {{" Hello", 0, 42, {}},
                          {"  [BLANK_AUDIO]\n", 42, 90, {}},
                          {" (applause)", 100, 150, {}},
                          {" world", 160, 150, {}}};
    services = default_services();
    // Only model loading is replaced; the other default services stay in use.
    services.load_model = [this](const fs::path& p) -> vl::Result<std::shared_ptr<Recognizer>, Error> {
      loaded.push_back(p);
      // Every load returns the same object, so a test can set the script beforehand and read the
      // calls afterwards.
      return std::shared_ptr<Recognizer>(recognizer);
    };
  }

  void write_project(const std::string& voice_overs, const std::optional<std::string>& recorders) {
    // A version 3 document, as older versions saved it: the opener migrates it.
    write_envelope(package / "project.json",
                   R"({"version": "3.0.0", "id": "p", "name": "Demo", "createdAt": "2024-01-02T03:04:05Z",
                       "updatedAt": "2024-01-02T03:04:05Z", "config": {"recordingCrop": {"x": 0, "y": 0, "width": 1,
                       "height": 1}}, "scenes": [{"id": "s", "name": "Scene", "type": "screen", "voiceOvers": [)" +
                       voice_overs + "]}]}");
    // Without recorders there is no metadata file at all, which is a different case from an empty
    // list.
    if (recorders) write_text(package / "recording" / "metadata.json", R"({"recorders": [)" + *recorders + "]}");
  }

  auto run(TranscribeOptions options = {}) {
    // The job runs on this thread, so its messages wait in the channel and are collected once it
    // has returned.
    auto [sender, received] = vl::channel<TranscribeMsg>();
    auto r = transcribe_project(package, WhisperModel::Base, options, cancel.get_token(), sender,
                                services);
    while (auto m = received.try_recv()) messages.push_back(std::move(*m));
    return r;
  }

  vl_project::TranscriptFile read(const fs::path& p) {
    auto r = vl_project::read_transcript_file(p);
    EXPECT_TRUE(r && *r) << p;
    // The result can be an error or hold no file. Either is recorded as a failure above, and an
    // empty transcript is returned so that nothing absent is dereferenced.
    return r && *r ? **r : vl_project::TranscriptFile{};
  }

  EnvGuard env;
  fs::path root, package, models;
  std::stop_source cancel;
  std::shared_ptr<ScriptedRecognizer> recognizer;
  JobServices services;
  std::vector<fs::path> loaded;
  std::vector<TranscribeMsg> messages;
};

TEST_F(TranscribeJob, MicrophoneSessionsAndRecordedVoiceOvers) {
  write_tone(package / "recording" / "mic-0.wav", 1.0);
  write_tone(package / "recording" / "mic-2.m4a", 0.5);  // named .aac in the metadata
  write_tone(package / "voiceovers" / "take-a.wav", 0.25, 440, 16000);
  write_tone(package / "voiceovers" / "take-b.wav", 0.25);
  write_tone(package / "voiceovers" / "narrated.wav", 0.25);
  // Exists on purpose: "../../outside.wav" leads here from the voiceovers folder, so the take is
  // skipped for lying outside the package and not for being absent.
  write_tone(root / "outside.wav", 0.25);
  // Of these seven takes just two files qualify. take-a.wav is named twice but transcribed once;
  // the generated, outside, absent and unnamed ones are passed over. take-b.wav comes first here,
  // yet the results are in name order.
  write_project(voice_over("1", "take-b.wav") + "," + voice_over("2", "take-a.wav", R"({"type": "microphone"})") +
                    "," + voice_over("3", "take-a.wav") + "," +
                    voice_over("4", "narrated.wav", R"({"type": "kokoro", "voiceId": "af_heart"})") + "," +
                    voice_over("5", "../../outside.wav") + "," + voice_over("6", "gone.wav") + "," +
                    voice_over("7", ""),
                microphone_recorder(recorder_session("mic-0.wav") + ", " + recorder_session("mic-1.m4a") + ", " +
                                    recorder_session("mic-2.aac")));

  auto r = run({"en", std::nullopt});
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 4u);
  const fs::path t = package / "transcripts";
  // Session numbers keep their place in the metadata: the second session has no file, and the
  // third is still number 2.
  const std::vector<fs::path> paths = {t / "microphone-session-0.json", t / "microphone-session-2.json",
                                       t / "voice-over-take-a.json", t / "voice-over-take-b.json"};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ((*r)[i].path, paths[i]);
    EXPECT_EQ((*r)[i].items, 4u);
  }
  EXPECT_FALSE(fs::exists(t / "voice-over-narrated.json"));
  EXPECT_FALSE(fs::exists(t / "voice-over-outside.json"));
  EXPECT_EQ(loaded, std::vector<fs::path>{models / "ggml-base.bin"});  // once for the whole job

  const auto mic0 = read(paths[0]);
  EXPECT_EQ(mic0.location.type, "microphone-session");
  EXPECT_EQ(mic0.location.session_index, 0u);
  EXPECT_EQ(mic0.generator.type, "whisper");
  EXPECT_EQ(mic0.generator.model, "base");
  EXPECT_EQ(mic0.generator.language, "en");
  EXPECT_EQ(mic0.generator.prompt, std::nullopt);
  ASSERT_EQ(mic0.transcript.size(), 4u);
  const struct {
    double start, end;
    const char* text;
    std::optional<std::string> type;
  } want[] = {{0, 420, "Hello", std::nullopt},
              {1000, 1500, "(applause)", "sound-label"},
              {1600, 1600, "world", std::nullopt},
              {3000, 3100, "n=16000", std::nullopt}};  // 1 s decoded at 16 kHz mono
  for (std::size_t i = 0; i < 4; ++i) {
    // Numbering runs on without a gap where the blank segment was dropped.
    EXPECT_EQ(mic0.transcript[i].index, i);
    EXPECT_EQ(mic0.transcript[i].start_ms, want[i].start);
    EXPECT_EQ(mic0.transcript[i].end_ms, want[i].end);
    EXPECT_EQ(mic0.transcript[i].text, want[i].text);
    EXPECT_EQ(mic0.transcript[i].type, want[i].type);
  }
  const auto mic2 = read(paths[1]);
  EXPECT_EQ(mic2.location.session_index, 2u);
  // AAC adds its encoder delay to the 0.5 s.
  const auto n2 = std::stoi(mic2.transcript.back().text.substr(2));
  // Half a second at 16 kHz is 8000 samples; the upper bound leaves 400 samples, or 25 ms, for the
  // delay.
  EXPECT_GE(n2, 8000);
  EXPECT_LT(n2, 8400);
  const auto take = read(paths[2]);
  EXPECT_EQ(take.location.type, "voice-over-file");
  EXPECT_EQ(take.location.file_name, "take-a.wav");
  EXPECT_EQ(take.transcript[0].index, 0u);
  // A quarter of a second at 16 kHz gives 4000 samples.
  EXPECT_EQ(take.transcript.back().text, "n=4000");

  // Before each source a 0%, then the recognizer's percentages clamped to 0..100.
  std::vector<TranscribeMsg> first(messages.begin(), messages.begin() + 5);
  EXPECT_EQ(first, (std::vector<TranscribeMsg>{Transcribing{0, 0, 4}, Transcribing{0, 0, 4}, Transcribing{60, 0, 4},
                                               Transcribing{100, 0, 4}, Transcribing{0, 1, 4}}));
  // Four sources with four messages each: the job's own 0% and three from the recognizer.
  EXPECT_EQ(messages.size(), 16u);
  ASSERT_EQ(recognizer->calls.size(), 4u);
  EXPECT_EQ(recognizer->calls[0].language, "en");
  // The thread count depends on the machine, so only its range is fixed.
  EXPECT_GE(recognizer->calls[0].threads, 1);
  EXPECT_LE(recognizer->calls[0].threads, 8);
}

// With no language in the options, the recognizer is asked to detect it, and the transcript file
// does not claim one either.
TEST_F(TranscribeJob, DetectedLanguageLeavesTheGeneratorWithoutOne) {
  write_tone(package / "voiceovers" / "take.m4a", 0.25);
  write_project(voice_over("1", "take.m4a"), std::nullopt);
  auto r = run();
  ASSERT_TRUE(r) << r.error().text();
  const auto file = read((*r)[0].path);
  EXPECT_EQ(file.generator.language, std::nullopt);
  EXPECT_EQ(recognizer->calls[0].language, std::nullopt);
}

TEST_F(TranscribeJob, WhenThereIsNothingToTranscribe) {
  // A recording whose file is gone is an error of its own; generated speech alone is a success
  // with 0 items; a lost voice-over without a microphone gives the general error.
  const struct {
    std::string voice_overs;
    std::optional<std::string> recorders;
    std::optional<std::string> error;  // none: success with nothing written
  } cases[] = {
      {"", microphone_recorder(recorder_session("gone.m4a")), "the microphone recording is missing"},
      {voice_over("1", "n.wav", R"({"type": "kokoro", "voiceId": "am_puck"})"), std::nullopt, std::nullopt},
      {voice_over("1", "gone.wav"), R"({"type": "display", "id": "channel-1-display", "sessions": []})",
       "nothing to transcribe: no microphone was recorded and there are no voice-overs"},
  };
  for (const auto& c : cases) {
    // Clears the previous case, whose metadata file would otherwise remain when the next one
    // writes none.
    fs::remove_all(package);
    write_project(c.voice_overs, c.recorders);
    auto [sender, received] = vl::channel<TranscribeMsg>();
    worker(package, WhisperModel::Base, {}, std::stop_token{}, sender,
           services);
    std::vector<TranscribeMsg> finished;
    while (auto m = received.try_recv()) finished.push_back(std::move(*m));
    // The outcome is the only message: no progress is sent when there is no source.
    ASSERT_EQ(finished.size(), 1u);
    const auto& outcome = std::get<Finished>(finished[0]).outcome;
    // The outcome holds either an error text or a count; std::get throws on the wrong one, which
    // fails the test.
    if (c.error) EXPECT_EQ(std::get<std::string>(outcome), *c.error);
    else EXPECT_EQ(std::get<std::uint64_t>(outcome), 0u);
    EXPECT_FALSE(fs::exists(package / "transcripts"));
  }
  // Covers all three cases together, as loaded is not cleared between them: the model is not
  // loaded before a source is found.
  EXPECT_TRUE(loaded.empty());
}

// A take in the version 3 form (a "startTime", no "sourceStartMs") reads only through the
// opener's migration; a reader of its own would refuse the package.
TEST_F(TranscribeJob, AVersion3TakeTranscribesThroughTheOpener) {
  write_tone(package / "voiceovers" / "old.wav", 0.25);
  write_project(R"({"id": "v", "startTime": 50, "voiceoverDurationMs": 900, "fileName": "old.wav"})", std::nullopt);
  auto r = run();
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0].path, package / "transcripts" / "voice-over-old.json");
  EXPECT_EQ((*r)[0].items, 4u);
  EXPECT_EQ(read((*r)[0].path).location.file_name, "old.wav");
}

// The missing recording, an error when it stands alone, does not stop the job while a voice-over
// can be transcribed.
TEST_F(TranscribeJob, MissingMicrophoneFileWithARecordedVoiceOver) {
  write_tone(package / "voiceovers" / "take.wav", 0.25);
  write_project(voice_over("1", "take.wav"), microphone_recorder(recorder_session("gone.m4a")));
  auto [sender, received] = vl::channel<TranscribeMsg>();
  worker(package, WhisperModel::Base, {}, std::stop_token{}, sender, services);
  std::vector<TranscribeMsg> sent;
  while (auto m = received.try_recv()) sent.push_back(std::move(*m));
  // The 4 counts transcript items, not files: one file was written.
  EXPECT_EQ(sent.back(), TranscribeMsg(Finished{std::uint64_t(4)}));
  EXPECT_TRUE(fs::exists(package / "transcripts" / "voice-over-take.json"));
}

TEST_F(TranscribeJob, CancelAfterRecognitionWritesNothingForThatSource) {
  write_tone(package / "voiceovers" / "a.wav", 0.25);
  write_tone(package / "voiceovers" / "b.wav", 0.25);
  write_project(voice_over("1", "a.wav") + "," + voice_over("2", "b.wav"), std::nullopt);
  // The stop is requested during the first source, after its segments are ready, so the check
  // before writing is what keeps the file away.
  recognizer->cancel_after = true;
  auto r = run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "cancelled");
  EXPECT_FALSE(fs::exists(package / "transcripts" / "voice-over-a.json"));
}

TEST_F(TranscribeJob, CancelBeforeLoadingTheModel) {
  write_tone(package / "voiceovers" / "a.wav", 0.25);
  write_project(voice_over("1", "a.wav"), std::nullopt);
  cancel.request_stop();
  auto r = run();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "cancelled");
  // An early stop is noticed before the costly step of loading the model.
  EXPECT_TRUE(loaded.empty());
}

TEST_F(TranscribeJob, ErrorsOfTheSteps) {
  // The file exists and has an audio name, so it is accepted as a source and fails only in the
  // decoder.
  write_text(package / "voiceovers" / "noise.wav", "not audio at all");
  write_project(voice_over("1", "noise.wav"), std::nullopt);
  auto r = run();
  ASSERT_FALSE(r);
  // The message names the step and the file, while the reason is kept apart as a single cause.
  EXPECT_EQ(r.error().message, "decoding " + (package / "voiceovers" / "noise.wav").string());
  EXPECT_EQ(r.error().causes.size(), 1u);

  // A package the opener refuses ends the job with the opener's own error.
  const std::string refused[] = {"{\"json\": {\"scenes\": [{\"voiceOvers\": [{}]}]}}",
                                 "{\"json\": {\"version\": \"5.0.0\"}}", "not json", ""};
  for (const std::string& project : refused) {
    SCOPED_TRACE(project);
    // An empty entry stands for a package with no project.json.
    if (project.empty()) fs::remove(package / "project.json");
    else write_text(package / "project.json", project);
    // Opening the package directly supplies the expected text, so the test does not have to repeat
    // the opener's wording.
    auto opened = vl_project::open_package(package);
    ASSERT_FALSE(opened);
    r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), opened.error().fmt());
  }
}

}  // namespace
}  // namespace vl_transcribe
