/*
 * Checks how a studio voice is made from a local recording, stored, looked up, deleted and used
 * for reading, with a test server in place of the backend. The stored voice lives in two places, a
 * file and the voice list in memory, and the tests watch both. Making and status calls go to one
 * path and readings to another, so a reading that finds its voice put away shows as a fixed
 * sequence of paths. Replies stay set until replaced, which is how one test walks through several
 * backend answers.
 */
#include "vl_services/studio_voice.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_services/device_id.h"
#include "vl_services/studio_reading.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/voices.h"
#include "voice_folders.h"
#include "voices/base64.h"
#include "vl_core/base64.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace vl_services::my_voice {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;

// The comma expression runs the replacement while globals are initialised, before a test starts,
// and then yields true.
const bool kMachineNamed =
    (vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); }), true);

// Keys come in the order of the document, so comparing the list checks the order of a request as
// well as its contents.
std::vector<std::string> keys(const vl_json::Value& v) {
  std::vector<std::string> out;
  for (const auto& member : v.as_object()) out.push_back(member.key);
  return out;
}

// A backend reading of 0.5-amplitude samples without alignment.
std::string reading_reply(std::size_t samples) {
  std::vector<std::uint8_t> pcm;
  // The bytes 00 40 are the little-endian 16-bit value 0x4000, or 16384, and 16384 / 32768 is 0.5.
  for (std::size_t i = 0; i < samples; ++i) pcm.insert(pcm.end(), {0x00, 0x40});
  return R"({"audio":")" + vl::base64_encode(pcm) + R"("})";
}

class StudioVoice : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    ASSERT_TRUE(kMachineNamed);
    // The voice list is outside the fixture and would carry a studio voice from one test into the
    // next, so it is cleared before and after each.
    vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  }
  void TearDown() override {
    vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
    VoiceFolders::TearDown();
  }
  TestServer server_;
  // Declared after server_, whose address it takes.
  vl_services::testing::BackendAt backend_{server_.url("")};
};

TEST_F(StudioVoice, MakingSendsAtMostNinetySecondsOfTheRecordingsInKeyOrder) {
  const fs::path dir = add_voice("1", R"({"name":"Anna","createdAt":"2025-01-01T00:00:00Z"})");
  // Writes 100 seconds at 24,000 samples a second, ten seconds more than may be sent.
  ASSERT_TRUE(vl_tts::write_wav(std::vector<float>(100 * 24000, 0.1f), dir / "recordings.wav"));
  // A saved reading in the old studio voice; making the voice again has to delete it, or the old
  // sound would still be played.
  narration::save_preview(*narration::previews_dir() / "el_my_voice-100.pcm", std::vector<float>(4, 0.f));
  // The delimiter j is needed because the name ends in )", which would close a plain raw string
  // early.
  server_.reply("/functions/v1/my-voice", {200, R"j({"voice":{"name":"Anna (studio)"}})j"});

  ASSERT_TRUE(make_studio_voice("my_voice"));
  ASSERT_EQ(server_.requests().size(), 1u);
  const vl_json::Value body = *vl_json::parse(server_.requests()[0].body);
  EXPECT_EQ(keys(body), (std::vector<std::string>{"action", "consent", "clean", "name", "samples", "device"}));
  EXPECT_EQ(body.find("action")->as_string(), "create");
  EXPECT_EQ(body.find("name")->as_string(), "Anna");
  EXPECT_EQ(body.find("device")->as_string(), *vl_backend::device_id());
  auto wav = base64_decode(body.find("samples")->as_array().at(0).as_string());
  ASSERT_TRUE(wav);
  // A WAV header of 44 bytes, then 90 x 24,000 = 2,160,000 samples of two bytes each.
  EXPECT_EQ(wav->size(), 44u + 2u * 2'160'000u);

  // The request said just "my_voice", but the file names the voice it was resolved to, my_voice:1.
  EXPECT_EQ(read(*my_voice::StudioVoice::path()), R"j({"from":"my_voice:1","name":"Anna (studio)"})j");
  ASSERT_NE(vl_tts::voices::elevenlabs_my_voice(), nullptr);
  EXPECT_EQ(vl_tts::voices::elevenlabs_my_voice()->name, "Anna (studio)");
  EXPECT_FALSE(fs::exists(*narration::previews_dir() / "el_my_voice-100.pcm"));
}

TEST_F(StudioVoice, MakingFallsBackToTheReferenceAndNeedsOne) {
  EXPECT_EQ(make_studio_voice("my_voice:1").error(), "That voice is no longer on this computer.");
  // This voice has a reference of 4800 samples and no recordings.wav, so the reference is what
  // gets sent.
  add_voice("1", R"({"name":"Anna"})", 4800);
  server_.reply("/functions/v1/my-voice", {200, R"({"voice":null})"});
  ASSERT_TRUE(make_studio_voice("my_voice:1"));
  const vl_json::Value body = *vl_json::parse(server_.requests().at(0).body);
  EXPECT_EQ(base64_decode(body.find("samples")->as_array().at(0).as_string())->size(), 44u + 2u * 4800u);
  // The reply named no voice, so the local name is kept.
  EXPECT_EQ(my_voice::StudioVoice::load()->name, "Anna");

  server_.reply("/functions/v1/my-voice", {404, R"({"error":"no"})"});
  // For a 404 the backend's own "no" is replaced by a fixed sentence; the 500 below passes its
  // text through.
  EXPECT_EQ(make_studio_voice("my_voice:1").error(), "the my-voice service is not available yet");
  server_.reply("/functions/v1/my-voice", {500, R"({"error":"The clone failed."})"});
  EXPECT_EQ(delete_studio_voice().error(), "The clone failed.");
  EXPECT_TRUE(my_voice::StudioVoice::load());  // a failed delete keeps it
}

TEST_F(StudioVoice, StatusWithoutAVoiceEnablesTheOfferAndForgetsTheStoredOne) {
  add_voice("1", "");
  my_voice::StudioVoice::save("my_voice:1", "Studio");
  vl_tts::voices::set_elevenlabs_my_voice("Studio");
  server_.reply("/functions/v1/my-voice", {200, R"({"enabled":true})"});
  studio_status();
  // A reply without a voice means the backend holds none, so the local file and the list entry
  // both go, while enabled alone decides the offer.
  EXPECT_TRUE(studio_available());
  EXPECT_FALSE(my_voice::StudioVoice::load());
  EXPECT_EQ(vl_tts::voices::elevenlabs_my_voice(), nullptr);
  EXPECT_EQ(keys(*vl_json::parse(server_.requests().at(0).body)), (std::vector<std::string>{"action", "device"}));

  // The string "yes" is not the boolean true and leaves the offer off, but the voice beside it is
  // still taken.
  server_.reply("/functions/v1/my-voice", {200, R"({"enabled":"yes","voice":{"name":"Kept"}})"});
  studio_status();
  EXPECT_FALSE(studio_available());
  EXPECT_EQ(vl_tts::voices::elevenlabs_my_voice()->name, "Kept");
}

TEST_F(StudioVoice, ReadingSendsMyVoiceAndANullForAnUnmeasuredSpeed) {
  server_.reply("/functions/v1/voice", {200, reading_reply(2400)});
  // JSON has no NaN, so an unmeasured speed is written as null. Without a language the key is left
  // out, as the second reading shows by contrast.
  auto speech = narration::studio_voice("Hello there", "el_my_voice", std::nan(""), std::nullopt);
  ASSERT_TRUE(speech) << speech.error();
  EXPECT_EQ(speech->samples.size(), 2400u);
  // The samples were sent at 0.5 and come back at 0.89, so the reading's level is raised on the
  // way.
  EXPECT_NEAR(speech->samples[0], 0.89f, 1e-4);
  EXPECT_TRUE(speech->words.empty());
  EXPECT_EQ(server_.requests().at(0).body,
            R"({"device":")" + *vl_backend::device_id() + R"(","voice":"my_voice","text":"Hello there","speed":null})");

  ASSERT_TRUE(narration::studio_voice("Hi", "el_brian", 1.25, std::string("fr")));
  EXPECT_EQ(server_.requests().at(1).body,
            R"({"device":")" + *vl_backend::device_id() + R"(","voice":"el_brian","text":"Hi","speed":1.25,"language":"fr"})");
}

// A 404 means a missing service for an ordinary voice, but for the studio voice the backend's
// words are shown. "QQ" holds just one byte, less than a 16-bit sample, and so counts as no audio.
TEST_F(StudioVoice, ReadingFailuresGiveTheBackendsWords) {
  struct Case {
    std::string voice;
    Reply reply;
    std::string expected;
  };
  const Case cases[] = {
      {"el_brian", {404, R"({"error":"x"})"}, "the voice service is not available yet"},
      {"el_brian", {200, R"({"audio":""})"}, "ElevenLabs returned no audio"},
      {"el_brian", {200, R"({"audio":5})"}, "ElevenLabs returned no audio"},
      {"el_brian", {200, R"({"audio":"QQ"})"}, "ElevenLabs returned no audio"},
      {"el_brian", {500, R"({"error":"Quota used up."})"}, "Quota used up."},
      {"el_my_voice", {404, R"({"error":"No studio voice."})"}, "No studio voice."},
      {"el_my_voice",
       {409, R"({"error":"put away"})"},
       "Your studio voice was put away after a while unused, and the voice it was made from is not on this computer. "
       "Make it again under Narration → My voice."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Saved again for each case, since a case can remove it. No voice folder matches
    // my_voice:gone, so it could not be made again from there.
    my_voice::StudioVoice::save("my_voice:gone", "Studio");
    if (c.voice == "el_my_voice" && c.reply.status == 409) fs::remove(*my_voice::StudioVoice::path());
    server_.reply("/functions/v1/voice", c.reply);
    auto r = narration::studio_voice("Hi", c.voice, 1.0, std::nullopt);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.expected);
  }
  // The 404 of the studio voice forgot it here too.
  EXPECT_FALSE(my_voice::StudioVoice::load());
  server_.reply("/functions/v1/voice", {200, R"({"audio":"@@@@"})"});
  auto bad = narration::studio_voice("Hi", "el_brian", 1.0, std::nullopt);
  ASSERT_FALSE(bad);
  // Text that is not base64 gives the decoder's message, unlike the empty or too short audio
  // above.
  EXPECT_TRUE(bad.error().starts_with("Invalid symbol")) << bad.error();
}

TEST_F(StudioVoice, APutAwayStudioVoiceIsMadeAgainAndReadOnceMore) {
  // The stored voice points at my_voice:1, which exists here, so it can be made again without
  // asking the user.
  add_voice("1", R"({"name":"Anna"})");
  my_voice::StudioVoice::save("my_voice:1", "Studio");
  server_.reply("/functions/v1/my-voice", {200, R"({"voice":{"name":"Studio"}})"});
  std::atomic<int> put_away_answers = 1;
  server_.respond("/functions/v1/voice", [&](const vl_http::testing::Recorded&) {
    // Counts down with each reading: at 1 the first gets 409 and the next gets audio. It drops
    // below zero afterwards, so each part of the test sets it anew.
    return put_away_answers-- > 0 ? Reply{409, R"({"error":"put away"})"} : Reply{200, reading_reply(10)};
  });
  auto speech = narration::studio_voice("Hi", "el_my_voice", 1.0, std::nullopt);
  ASSERT_TRUE(speech) << speech.error();
  EXPECT_EQ(server_.paths(), (std::vector<std::string>{"/functions/v1/voice", "/functions/v1/my-voice",
                                                        "/functions/v1/voice"}));

  // A second 409 is final.
  put_away_answers = 2;
  auto again = narration::studio_voice("Hi", "el_my_voice", 1.0, std::nullopt);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "put away");
  // Three requests for each of the two calls: reading, making, reading. A further retry would
  // raise the count.
  EXPECT_EQ(server_.requests().size(), 6u);

  server_.reply("/functions/v1/my-voice", {500, R"({"error":"Clone refused."})"});
  put_away_answers = 1;
  // When making the voice fails, its error is returned with a lead-in, and no second reading can
  // succeed.
  EXPECT_EQ(narration::studio_voice("Hi", "el_my_voice", 1.0, std::nullopt).error(),
            "Could not make your studio voice again: Clone refused.");
}

}  // namespace
}  // namespace vl_services::my_voice
