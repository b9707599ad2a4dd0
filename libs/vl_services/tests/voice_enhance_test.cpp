/*
 * Tests how a recorded take is cleaned or re-voiced through the backend. The first tests cover the
 * pure steps: cutting long takes into pieces, fading the inner boundaries and making labels. The
 * others run the whole job on a take in a temporary package, with a loopback server giving the
 * answers, and inspect the request, the new WAV file, its transcript and the progress calls. The
 * fixture lays out the package and a ready reply before each test.
 */
#include "vl_services/voice_enhance.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"
#include "vl_project/transcript.h"
#include "vl_project/transcript_files.h"
#include "vl_services/device_id.h"
#include "vl_tts/wav.h"
#include "voice_folders.h"
#include "vl_core/base64.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace vl_services::narration {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;
using Pieces = std::vector<std::pair<std::size_t, std::size_t>>;

// A 16-bit WAV take's samples as floats.
std::vector<float> take_samples(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::vector<float> out;
  // Samples start after the 44-byte header, low byte first. The bytes FF 3F give 16383, about 0.5
  // after the division. The bound on i + 1 leaves out an odd last byte.
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)) / 32767.0f);
  return out;
}

class VoiceEnhance : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
    package_ = root_ / "p.vorelle";
    fs::create_directories(package_ / "voiceovers");
    ASSERT_TRUE(vl_tts::write_wav(std::vector<float>(3 * 44'100, 0.5f), package_ / "voiceovers" / "take.wav", 44'100));
    // The backend answers with 2 s of audio for a 3 s piece.
    auto answer = vl_tts::wav_bytes(std::vector<float>(2 * 44'100, 0.25f), 44'100);
    reply_ = R"({"audio":")" + vl::base64_encode(*answer) + R"("})";
  }
  // Progress calls add up in progress_ over several runs in one test, and cancel_ is shared with
  // the job, so a test can set it before a run.
  vl::Result<EnhancedTake, std::string> run(std::optional<std::string> voice, std::string take = "take.wav") {
    return enhance_take({package_, take, std::move(voice)}, cancel_,
                        [&](std::uint64_t done, std::uint64_t total) { progress_.emplace_back(done, total); });
  }
  TestServer server_;
  vl_services::testing::BackendAt backend_{server_.url("")};
  fs::path package_;
  std::string reply_;
  std::atomic<bool> cancel_ = false;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_;
};

TEST_F(VoiceEnhance, TakesAreCutAtTheEarliestQuietestWindow) {
  // Pieces are half-open sample ranges. A take of exactly the longest length stays whole, and one
  // sample more makes two pieces.
  EXPECT_EQ(enhance_pieces(std::vector<float>(kLongestPiece, 0.5f)), (Pieces{{0, kLongestPiece}}));
  const std::size_t first_cut = kFirstCandidate + kCutOffset;  // equal windows: the earliest
  EXPECT_EQ(enhance_pieces(std::vector<float>(kLongestPiece + 1, 0.5f)),
            (Pieces{{0, first_cut}, {first_cut, kLongestPiece + 1}}));

  std::vector<float> minute(60 * 44'100, 0.5f);
  std::fill(minute.begin() + 33 * 44'100, minute.begin() + 34 * 44'100, 0.0f);
  // The cut falls kCutOffset samples after the start of the chosen window, not at its start.
  const std::size_t quiet = kFirstCandidate + 200 * kStep;  // the first window wholly inside the silence
  EXPECT_EQ(enhance_pieces(minute), (Pieces{{0, quiet + kCutOffset}, {quiet + kCutOffset, minute.size()}}));

  // The search starts afresh from each cut, so with even sound the second cut lies at twice the
  // first.
  const std::vector<float> hundred(100 * 44'100, 0.5f);
  EXPECT_EQ(enhance_pieces(hundred),
            (Pieces{{0, first_cut}, {first_cut, 2 * first_cut}, {2 * first_cut, hundred.size()}}));
}

TEST_F(VoiceEnhance, InnerBoundariesFadeOverFiveMilliseconds) {
  std::vector<float> piece(1000, 1.0f);
  // Five milliseconds at 44,100 Hz are 220 whole samples. Sample i is scaled by i / 220 until full
  // level at 220, and the end mirrors this: sample 780 is 219 from the last one.
  fade_piece(piece, true, true);
  EXPECT_EQ(piece[0], 0.0f);
  EXPECT_FLOAT_EQ(piece[219], 219.0f / 220);
  EXPECT_EQ(piece[220], 1.0f);
  EXPECT_EQ(piece[999], 0.0f);
  EXPECT_FLOAT_EQ(piece[780], 219.0f / 220);
  std::vector<float> edge(1000, 1.0f);
  fade_piece(edge, false, true);
  EXPECT_EQ(edge[0], 1.0f);
  // A piece shorter than the fade is faded over its own length, so the divisor is 100 here.
  std::vector<float> shortest(100, 1.0f);
  fade_piece(shortest, true, false);
  EXPECT_FLOAT_EQ(shortest[99], 99.0f / 100);
  EXPECT_EQ(enhance_label(std::nullopt), "clean");
  // The "el_" prefix is removed as often as it occurs at the front, not just once.
  EXPECT_EQ(enhance_label(std::string("el_el_x")), "x");
  EXPECT_EQ(enhance_label(std::string("el_george")), "george");
}

TEST_F(VoiceEnhance, ACleanedTakeKeepsItsLengthAndItsCaptions) {
  vl_project::TranscriptItem word{0, 100, 400, "Hello", std::nullopt, {}};
  // The transcript has to exist before the run, which copies it for the new take.
  ASSERT_TRUE(vl_project::write_transcript_file(
      package_, vl_project::new_voice_over_transcript("take.wav", {"whisper", "base", "en", std::nullopt, {}}, {word})));
  server_.reply("/functions/v1/voice-enhance", {200, reply_});
  auto done = run(std::nullopt);
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(std::regex_match(done->file_name, std::regex(R"(take-clean-\d{8}-\d{6}\.wav)"))) << done->file_name;
  EXPECT_EQ(done->label, "clean");
  // Three seconds fit in one piece, reported as 0 of 1; no closing 1 of 1 follows.
  EXPECT_EQ(progress_, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 1}}));

  const auto body = *vl_json::parse(server_.requests().at(0).body);
  std::vector<std::string> keys;
  for (const auto& m : body.as_object()) keys.push_back(m.key);
  // Cleaning sends no "voice" key at all, rather than a null one.
  EXPECT_EQ(keys, (std::vector<std::string>{"device", "mode", "audio"}));
  EXPECT_EQ(body.find("mode")->as_string(), "clean");

  const fs::path made = package_ / "voiceovers" / done->file_name;
  auto samples = take_samples(made);
  ASSERT_EQ(samples.size(), 3u * 44'100);  // padded to the original's length
  // One second in lies within the backend's two seconds of 0.25; the check at two seconds and ten
  // samples falls in the silent padding.
  EXPECT_NEAR(samples[44'100], 0.25f, 1e-3);
  EXPECT_EQ(samples[2 * 44'100 + 10], 0.0f);
  EXPECT_NEAR(samples.back(), 0.0f, 1e-6);
  auto copied = vl_project::read_voice_over_transcript(package_, done->file_name);
  // Two layers are checked: the read must succeed, and it must have found a transcript.
  ASSERT_TRUE(copied && *copied);
  EXPECT_EQ((*copied)->transcript, std::vector<vl_project::TranscriptItem>{word});
  // The original is untouched.
  EXPECT_EQ(fs::file_size(package_ / "voiceovers" / "take.wav"), 44u + 2 * 3 * 44'100);
}

TEST_F(VoiceEnhance, ReVoicingNamesTheVoiceAndReportsTheBackendsWords) {
  server_.reply("/functions/v1/voice-enhance", {200, reply_});
  auto done = run(std::string("el_el_x"));
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(done->file_name.starts_with("take-x-")) << done->file_name;
  // The label keeps the whole id here, while the file name carries only the shortened "x".
  EXPECT_EQ(done->label, "el_el_x");
  EXPECT_NE(server_.requests().at(0).body.find(R"("mode":"revoice")"), std::string::npos);
  EXPECT_NE(server_.requests().at(0).body.find(R"("voice":"el_el_x")"), std::string::npos);
  // A take without a transcript gets none.
  EXPECT_FALSE(*vl_project::read_voice_over_transcript(package_, done->file_name));

  struct Case {
    Reply reply;
    std::string expected;
  };
  // A 404 gets a fixed message whatever its body says, another failure passes on the backend's own
  // sentence, and a success without audio is still an error.
  const Case cases[] = {
      {{404, R"({"error":"x"})"}, "the voice-enhance service is not available yet"},
      {{500, R"({"error":"Audio too loud."})"}, "Audio too loud."},
      {{200, R"({"nothing":1})"}, "ElevenLabs returned no audio"},
  };
  for (const Case& c : cases) {
    server_.reply("/functions/v1/voice-enhance", c.reply);
    EXPECT_EQ(run(std::nullopt).error(), c.expected);
  }
  // The audio field is present but its content does not read as a take. Only the start of the
  // message is compared.
  server_.reply("/functions/v1/voice-enhance", {200, R"({"audio":"bm90IGF1ZGlv"})"});
  EXPECT_TRUE(run(std::nullopt).error().starts_with("Could not read ElevenLabs' audio: "));
}

TEST_F(VoiceEnhance, OutsideNamesAndCancelWriteNothing) {
  server_.reply("/functions/v1/voice-enhance", {200, reply_});
  // Names that contain a folder, are empty or point upwards fail with the same opening words as a
  // missing file.
  for (const char* name : {"../take.wav", "a/take.wav", "", ".."}) {
    auto r = run(std::nullopt, name);
    ASSERT_FALSE(r) << name;
    EXPECT_TRUE(r.error().starts_with("Could not read the voice-over: ")) << r.error();
  }
  EXPECT_TRUE(run(std::nullopt, "missing.wav").error().starts_with("Could not read the voice-over: "));
  cancel_ = true;
  EXPECT_EQ(run(std::nullopt).error(), "cancelled");
  // Holds for all the runs above: bad names are refused, and the cancel flag is seen, before
  // anything is sent.
  EXPECT_TRUE(server_.requests().empty());
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(package_ / "voiceovers")) files += e.is_regular_file();
  // The one file is the take written by SetUp.
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace vl_services::narration
