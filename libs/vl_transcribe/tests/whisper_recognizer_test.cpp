/*
 * Runs the whisper recognizer end to end on a tiny model with random weights, so the checks
 * concern structure, repeatability and errors, not the words recognized. The suite writes the
 * model once into a folder of its own, and the tests load it from there or try paths that must
 * fail to load. They share only that folder; no recognizer passes from one test to another.
 */
#include "vl_transcribe/recognizer.h"

#include "vl_media/audio/read_audio.h"

#include "fixture_package.h"
#include "tiny_whisper_model.h"

#include <gtest/gtest.h>

#include <whisper.h>

#include <unistd.h>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;

class Whisper : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The log callback is global to the process, so setting it once here silences whisper for the
    // whole suite.
    whisper_log_set([](enum ggml_log_level, const char*, void*) {}, nullptr);
    // One folder per process: CTest runs these tests as parallel processes.
    dir() = fs::path(VL_TEST_TMP) / ("whisper-" + std::to_string(::getpid()));
    fs::create_directories(dir());
    testing::write_tiny_whisper_model(dir() / "ggml-tiny-random.bin");
  }
  static void TearDownTestSuite() { fs::remove_all(dir()); }
  // Returns a reference to one static path, so the value assigned in SetUpTestSuite is what the
  // tests and the teardown read.
  static fs::path& dir() {
    static fs::path d;
    return d;
  }
};

TEST_F(Whisper, TinyModelTranscribesAndWalksSegmentsAndTokens) {
  auto recognizer = load_whisper(dir() / "ggml-tiny-random.bin");
  ASSERT_TRUE(recognizer) << recognizer.error().text();

  const auto audio_file = dir() / "speech-16k.wav";
  testing::write_tone(audio_file, 2.0, 300, 16'000);
  auto audio = vl_media::audio::read_audio(audio_file, recognizer_sample_rate, 1, std::nullopt);
  ASSERT_TRUE(audio) << audio.error().text();
  // 2 s of one channel at 16,000 samples per second.
  ASSERT_EQ(audio->samples->size(), 32'000u);

  std::vector<int> percents;
  std::stop_token cancel;
  auto segments = (*recognizer)->recognize(*audio->samples, {"en", std::nullopt, 2},
                                           [&](int p) { percents.push_back(p); }, cancel);
  ASSERT_TRUE(segments) << segments.error().text();
  // Noise from random weights, but whisper's walk is real: segments carry token texts and times
  // inside the 2 s (200 units of 10 ms) window, and one word each.
  ASSERT_FALSE(segments->empty());
  for (const auto& seg : *segments) {
    ASSERT_TRUE(seg.text);
    EXPECT_FALSE(seg.tokens.empty());
    EXPECT_GE(seg.t0, 0);
    EXPECT_LE(seg.t0, 3000);
    std::string joined;
    // Tokens starting with "[_" are whisper's special markers, which the segment text leaves out;
    // rfind from position 0 matches only at the start.
    for (const auto& t : seg.tokens)
      if (t.text.rfind("[_", 0) != 0) joined += t.text;
    EXPECT_EQ(joined, *seg.text);
  }
  // A second recognition from the same loaded model gets a fresh state and the same result.
  auto again = (*recognizer)->recognize(*audio->samples, {"en", std::nullopt, 2}, nullptr, cancel);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), segments->size());
  for (std::size_t i = 0; i < segments->size(); ++i) EXPECT_EQ((*again)[i].text, (*segments)[i].text);
}

TEST_F(Whisper, StopsWhenCancelledAndRefusesEmptyAudio) {
  auto recognizer = load_whisper(dir() / "ggml-tiny-random.bin");
  ASSERT_TRUE(recognizer);
  std::vector<float> samples(16'000 * 3, 0.0f);
  std::stop_source cancel;
  // Requested before the call, so the result does not depend on timing.
  cancel.request_stop();
  auto r = (*recognizer)->recognize(samples, {}, nullptr, cancel.get_token());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "running the speech model");
  // A default token can never be stopped, so this failure comes from the empty audio alone.
  r = (*recognizer)->recognize({}, {}, nullptr, std::stop_token{});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "running the speech model");
}

TEST_F(Whisper, LoadFailures) {
  testing::write_text(dir() / "not-a-model.bin", "definitely not ggml");
  auto r = load_whisper(dir() / "not-a-model.bin");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "loading " + (dir() / "not-a-model.bin").string());
  r = load_whisper(dir() / "missing.bin");
  ASSERT_FALSE(r);
  // The byte 0xFF never occurs in UTF-8; the exact text tells this refusal from that of a missing
  // file.
  r = load_whisper(fs::path(std::string("/tmp/bad-\xff-name.bin")));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "model path is not UTF-8");
}

}  // namespace
}  // namespace vl_transcribe
