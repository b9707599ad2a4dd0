/*
 * Exercises studio voice previews and the backend's voice catalogue with temporary folders and a
 * loopback server. A preview is looked up under a file name built from voice, language and speed;
 * without a usable copy it is requested from the backend and, if the id can name a file, stored.
 * The catalogue tests follow a reply into both the voice table and the stored file. The server's
 * record of requests shows what was answered from the cache.
 */
#include "vl_services/studio_reading.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_services/device_id.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/voices.h"
#include "voice_folders.h"
#include "vl_core/base64.h"

#include <gtest/gtest.h>

namespace vl_services::narration {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::TestServer;

// A list lacking one of these ids is not accepted as complete, as the last test shows with
// el_jessica.
const char* const kCore[] = {"el_eric", "el_brian", "el_george", "el_daniel",
                             "el_sarah", "el_matilda", "el_alice", "el_jessica"};

// Each core entry ends with a comma, so `extra` must hold an entry or the JSON would be malformed.
// The "more" field is one the reader has to tolerate.
std::string catalogue(bool with_jessica, const std::string& extra) {
  std::string list = R"({"voices":[)";
  for (const char* id : kCore)
    if (with_jessica || std::string_view(id) != "el_jessica") list += R"({"id":")" + std::string(id) + R"(","name":"N"},)";
  return list + extra + R"(],"more":1})";
}

std::string reading_reply(std::size_t samples) {
  std::vector<std::uint8_t> pcm;
  // One 16-bit little-endian sample: 0x4000 is 16384, half of full scale.
  for (std::size_t i = 0; i < samples; ++i) pcm.insert(pcm.end(), {0x00, 0x40});
  return R"({"audio":")" + vl::base64_encode(pcm) + R"("})";
}

class VoiceCatalog : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
  }
  // Must be declared before backend_, whose initializer asks it for its address.
  TestServer server_;
  vl_services::testing::BackendAt backend_{server_.url("")};
};

TEST_F(VoiceCatalog, PreviewNamesCarryVoiceLanguageAndSpeed) {
  const fs::path dir = *previews_dir();
  EXPECT_EQ(studio_preview_path("el_sarah", 1.0, std::nullopt), dir / "el_sarah-100.pcm");
  // English shares its file with the call that names no language, and so does "zz", for which
  // there is no sentence. Speed is written in percent: 0.85 gives 85.
  EXPECT_EQ(studio_preview_path("el_sarah", 1.0, std::string("en")), dir / "el_sarah-100.pcm");
  EXPECT_EQ(studio_preview_path("el_sarah", 1.0, std::string("fr")), dir / "el_sarah-fr-100.pcm");
  EXPECT_EQ(studio_preview_path("el_sarah", 0.85, std::string("zz")), dir / "el_sarah-85.pcm");
  EXPECT_EQ(studio_preview_path("el_sarah", 1.125, std::nullopt), dir / "el_sarah-112.pcm");  // half to even
  // Ids from the backend's catalogue name files only when they are plain.
  for (const char* id : {"el_../x", "el_a/b", "el_a b", "", "el_\xc3\xa9"}) EXPECT_FALSE(studio_preview_path(id, 1.0, std::nullopt)) << id;
}

TEST_F(VoiceCatalog, APreviewIsFetchedOnceThenPlayedFromTheCache) {
  server_.reply("/functions/v1/voice", {200, reading_reply(480)});
  auto first = studio_preview("el_sarah", 1.0, std::string("fr"));
  ASSERT_TRUE(first) << first.error();
  auto second = studio_preview("el_sarah", 1.0, std::string("fr"));
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->samples.size(), 480u);
  EXPECT_TRUE(second->words.empty());
  // Two calls but one request: the second was served from the file.
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_NE(server_.requests()[0].body.find(R"("language":"fr")"), std::string::npos);

  // An English preview sends no language; a language without a sentence reads the English one.
  ASSERT_TRUE(studio_preview("el_sarah", 1.0, std::string("zz")));
  EXPECT_EQ(server_.requests()[1].body.find("language"), std::string::npos);
  EXPECT_NE(server_.requests()[1].body.find("Hi! This is how I sound reading your video's narration."),
            std::string::npos);
}

TEST_F(VoiceCatalog, AnUnreadableCachedPreviewIsReadAgain) {
  const fs::path cached = *studio_preview_path("el_brian", 1.0, std::nullopt);
  write(cached, "x");  // one byte: no sample
  server_.reply("/functions/v1/voice", {200, reading_reply(240)});
  auto speech = studio_preview("el_brian", 1.0, std::nullopt);
  ASSERT_TRUE(speech) << speech.error();
  EXPECT_EQ(server_.requests().size(), 1u);
  // The bad copy was replaced: 240 samples of two bytes make 480.
  EXPECT_EQ(fs::file_size(cached), 480u);
  // An id that names no file is read every time, and nothing is stored.
  ASSERT_TRUE(studio_preview("el_a/b", 1.0, std::nullopt));
  ASSERT_TRUE(studio_preview("el_a/b", 1.0, std::nullopt));
  // One request from the first preview plus one for each of the two calls just made.
  EXPECT_EQ(server_.requests().size(), 3u);
}

TEST_F(VoiceCatalog, RefreshesAreAMinuteApart) {
  // A year ahead puts t0 well over a minute past any claim made at the real time earlier in this
  // process.
  const auto t0 = std::chrono::steady_clock::now() + std::chrono::hours(24 * 365);
  EXPECT_TRUE(claim_catalog_refresh(t0));
  EXPECT_FALSE(claim_catalog_refresh(t0 + std::chrono::seconds(10)));
  // A time before the last claim is refused too.
  EXPECT_FALSE(claim_catalog_refresh(t0 - std::chrono::seconds(1)));
  // The minute runs from the granted claim. Had the refused one at 10 s counted, only 51 s would
  // have passed and this would fail.
  EXPECT_TRUE(claim_catalog_refresh(t0 + std::chrono::seconds(61)));
}

TEST_F(VoiceCatalog, OnlyACompleteListReplacesTheVoicesAndTheFile) {
  const fs::path file = *catalog_paths();
  EXPECT_EQ(file, *previews_dir() / "voice-catalog.json");
  server_.reply("/functions/v1/voice", {200, catalogue(true, R"({"id":"el_new","name":"New"})")});
  backend_voice_list(file);
  EXPECT_EQ(server_.requests().at(0).body, R"({"action":"list"})");
  ASSERT_NE(vl_tts::voices::find("el_new"), nullptr);
  const std::string stored = read(file);
  // The reply is stored as received, including the field the reader does not know.
  EXPECT_EQ(stored, catalogue(true, R"({"id":"el_new","name":"New"})"));

  // Without el_jessica the list is incomplete, so neither its new voice nor its text is taken
  // over, and the earlier ones stay.
  server_.reply("/functions/v1/voice", {200, catalogue(false, R"({"id":"el_other","name":"Other"})")});
  backend_voice_list(file);
  EXPECT_EQ(vl_tts::voices::find("el_other"), nullptr);
  EXPECT_NE(vl_tts::voices::find("el_new"), nullptr);
  EXPECT_EQ(read(file), stored);

  server_.reply("/functions/v1/voice", {500, R"({"error":"down"})"});
  backend_voice_list(file);
  EXPECT_EQ(read(file), stored);
}

}  // namespace
}  // namespace vl_services::narration
