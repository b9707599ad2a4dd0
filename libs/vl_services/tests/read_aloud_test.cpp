/*
 * Reads short texts aloud with a stock voice, the user's own voice and a backend voice, and checks
 * the take, its transcript and the error texts. The fixture directs the speech models to a tiny
 * set and both the backend and the model mirror to a local test server, whose request log shows
 * whether a reading went out. Takes are written below a package folder, and the tests find the
 * transcript again through the file name that read_aloud returns.
 */
#include "vl_services/read_aloud.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"
#include "vl_project/transcript_files.h"
#include "vl_services/device_id.h"
#include "vl_tts/voices.h"
#include "voice_folders.h"
#include "vl_core/base64.h"

#include <gtest/gtest.h>

#include <regex>

namespace vl_services::narration {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::TestServer;

class NarrationJob : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    ::setenv("VL_MODEL_MIRROR_BASE", server_.url("/mirror").c_str(), 1);
    // A fixed id keeps the backend code from depending on the machine that runs the test.
    vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
    package_ = root_ / "p.vorelle";
    fs::create_directories(package_);
  }
  void TearDown() override {
    ::unsetenv("VL_WHISPER_MODELS");
    ::unsetenv("VL_MODEL_MIRROR_BASE");
    // This setting belongs to vl_tts::voices and outlives the fixture, so it is cleared before the
    // next test.
    vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
    VoiceFolders::TearDown();
  }
  // The result has two layers: the read can fail, or it can succeed and find no transcript. Either
  // one fails the test here and gives an empty transcript, so the caller can go on comparing.
  vl_project::TranscriptFile transcript_of(const std::string& take) {
    auto t = vl_project::read_voice_over_transcript(package_, take);
    EXPECT_TRUE(t && *t);
    return t && *t ? **t : vl_project::TranscriptFile{};
  }
  // Takes off the 44 bytes of the WAV header and counts two bytes a sample: 48,044 bytes are
  // 24,000 samples, one second at 24,000 Hz. The file must hold at least the header, since the
  // subtraction is unsigned and would wrap.
  static std::size_t wav_samples(const fs::path& p) { return (fs::file_size(p) - 44) / 2; }

  // Members are built in the order they are declared, and backend_ needs the server's address, so
  // server_ has to stay above it.
  TestServer server_;
  vl_services::testing::BackendAt backend_{server_.url("")};
  fs::path package_;
};

TEST_F(NarrationJob, AStockVoiceWritesTheTakeAndItsTranscriptWithoutARequest) {
  auto take = read_aloud(package_, "Hello world.", "af_heart", 1.0, std::string("fr"));
  ASSERT_TRUE(take) << take.error();
  EXPECT_TRUE(std::regex_match(take->file_name, std::regex(R"(narration-\d{8}-\d{6}-\d{3}\.wav)"))) << take->file_name;
  const fs::path wav = package_ / "voiceovers" / take->file_name;
  ASSERT_TRUE(fs::exists(wav));
  // The reported duration must be exactly the length of the written audio, not an estimate from
  // the text.
  EXPECT_DOUBLE_EQ(take->duration_ms, wav_samples(wav) * 1000.0 / 24000);
  EXPECT_TRUE(fs::exists(package_ / "transcripts" / ("voice-over-" + fs::path(take->file_name).stem().string() + ".json")));
  const vl_project::TranscriptFile t = transcript_of(take->file_name);
  EXPECT_EQ(t.generator.type, "kokoro");
  EXPECT_EQ(t.generator.model, "af_heart");
  // The "fr" passed to read_aloud does not decide this: the transcript carries the language of the
  // voice.
  EXPECT_EQ(t.generator.language, "en");
  ASSERT_EQ(t.transcript.size(), 2u);
  for (std::uint32_t i = 0; i < t.transcript.size(); ++i) EXPECT_EQ(t.transcript[i].index, i);
  EXPECT_EQ(t.transcript[0].text, "Hello");
  // A stock voice is spoken on this machine, so neither the backend nor the mirror may have been
  // asked for anything.
  EXPECT_TRUE(server_.requests().empty());

  // A second take in the same millisecond gets a name of its own.
  EXPECT_EQ(free_file_name(package_ / "voiceovers", take->file_name),
            fs::path(take->file_name).stem().string() + "-2.wav");
}

// The ids are near misses: a known name with a letter too many, and el_ names that no catalog
// entry stands for. The plain my_voice is a known id without a recording, so it gets a hint and
// not the unknown voice text.
TEST_F(NarrationJob, VoicesNoEngineKnowsAreRefused) {
  for (const char* id : {"nobody", "my_voiceX", "el_my_voice", "el_nobody"})
    EXPECT_EQ(read_aloud(package_, "Hi.", id, 1.0, std::nullopt).error(), "unknown voice " + std::string(id));
  EXPECT_EQ(read_aloud(package_, "Hi.", "my_voice", 1.0, std::nullopt).error(),
            "You have not made your voice yet. Make it under Narration → My voice.");
  // The refusals come before anything is written, so not even the folder for takes exists.
  EXPECT_FALSE(fs::exists(package_ / "voiceovers"));
}

TEST_F(NarrationJob, TheUsersVoiceReadsAtItsOwnPace) {
  add_voice("1", R"({"name":"Anna"})", 120'000);
  auto slow = read_aloud(package_, "Hello there.", "my_voice", 0.8, std::string("fr"));
  ASSERT_TRUE(slow) << slow.error();
  auto fast = read_aloud(package_, "Hello there.", "my_voice:1", 1.2, std::nullopt);
  ASSERT_TRUE(fast) << fast.error();
  // The speeds 0.8 and 1.2 give takes of equal length, so the speed argument has no effect on the
  // user's voice. Both ids lead to the one voice added above.
  EXPECT_EQ(slow->duration_ms, fast->duration_ms);
  const vl_project::TranscriptFile t = transcript_of(fast->file_name);
  EXPECT_EQ(t.generator.type, "chatterbox");
  EXPECT_EQ(t.generator.model, "my_voice:1");
  EXPECT_EQ(t.generator.language, "en");
  EXPECT_EQ(t.transcript.size(), 2u);
}

TEST_F(NarrationJob, ABackendVoiceIsReadInItsOwnLanguage) {
  std::string list = R"({"voices":[)";
  for (const char* id : {"el_eric", "el_brian", "el_george", "el_daniel", "el_sarah", "el_matilda", "el_alice", "el_jessica"})
    list += R"({"id":")" + std::string(id) + R"(","name":"N"},)";
  // This last entry closes the list after the comma that the loop leaves behind. It is the only
  // one with a language.
  list += R"({"id":"el_hi_a","name":"A","language":"hi"}]})";
  ASSERT_TRUE(vl_tts::voices::load_catalog(*vl_json::parse(list)));
  // 36,000 samples of two bytes are 1.5 seconds at 24,000 Hz, which is where the 1500 ms below
  // come from.
  const std::vector<std::uint8_t> pcm(36'000 * 2, 0x10);
  server_.reply("/functions/v1/voice",
                {200, R"({"audio":")" + vl::base64_encode(pcm) +
                          R"(","alignment":{"characters":["H","i"],"character_start_times_seconds":[0,0.1],)"
                          R"("character_end_times_seconds":[0.1,0.2]}})"});
  auto take = read_aloud(package_, "Hi", "el_hi_a", 1.0, std::string("fr"));
  ASSERT_TRUE(take) << take.error();
  EXPECT_EQ(take->duration_ms, 1500.0);
  // The request names the voice's language, hi, and not the fr given by the caller.
  EXPECT_NE(server_.requests().at(0).body.find(R"("language":"hi")"), std::string::npos);
  const vl_project::TranscriptFile t = transcript_of(take->file_name);
  EXPECT_EQ(t.generator.type, "elevenlabs");
  EXPECT_EQ(t.generator.language, "hi");
  // The reply times single characters; H and i are joined into one word.
  ASSERT_EQ(t.transcript.size(), 1u);
  EXPECT_EQ(t.transcript[0].text, "Hi");

  // The backend's own error text reaches the caller unchanged, without the status code.
  server_.reply("/functions/v1/voice", {500, R"({"error":"Too many readings today."})"});
  EXPECT_EQ(read_aloud(package_, "Hi", "el_hi_a", 1.0, std::nullopt).error(), "Too many readings today.");
}

}  // namespace
}  // namespace vl_services::narration
