/*
 * Runs voice previews and batch narration with tiny models, with every model download address
 * pointed at a local test server. The fixture sets the environment first; a test then calls
 * `preview_voice` or `read_batch` with a shared cancel flag and a progress callback. Afterwards it
 * looks at the result, the files written, the requests the server saw and the progress recorded.
 * With complete model sets the last two must stay empty, which shows that nothing was fetched.
 */
#include "vl_services/narration_jobs.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_services/voice_previews.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

namespace vl_services::narration {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::TestServer;

class NarrationWorkers : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    // The base sets up first because `package_` is built from its `root_`.
    VoiceFolders::SetUp();
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    for (const char* v : {"VL_MODEL_MIRROR_BASE", "VL_KOKORO_MODEL_REPO", "VL_MISAKI_DATA_REPO", "VL_CLONE_MODEL_REPO"})
      ::setenv(v, server_.url("/hosts").c_str(), 1);
    package_ = root_ / "p.vorelle";
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a variable left set would reach later
    // tests, pointing at a server that no longer exists.
    for (const char* v : {"VL_WHISPER_MODELS", "VL_MODEL_MIRROR_BASE", "VL_KOKORO_MODEL_REPO", "VL_MISAKI_DATA_REPO",
                          "VL_CLONE_MODEL_REPO"})
      ::unsetenv(v);
    VoiceFolders::TearDown();
  }
  // The tiny models copied into a folder of this test, so that files can go missing.
  fs::path own_models() {
    const fs::path models = root_ / "models";
    // The copy has to be recursive, since voices lie in nested folders such as
    // `kokoro-v1.0/voices`. The variable is switched to the copy only once it is complete.
    fs::copy(VL_TINY_MODELS, models, fs::copy_options::recursive);
    ::setenv("VL_WHISPER_MODELS", models.c_str(), 1);
    return models;
  }
  // Must stay declared before `backend_`, whose initialiser asks it for its URL; members are built
  // in declaration order and destroyed in reverse.
  TestServer server_;
  vl_services::testing::BackendAt backend_{server_.url("")};
  fs::path package_;
  std::atomic<bool> cancel_ = false;
  std::vector<vl_transcribe::DownloadProgress> progress_;
  // The callback holds `this` and appends to `progress_`, so it must not be called after the
  // fixture is gone.
  vl_transcribe::SetProgress record_ = [this](const vl_transcribe::DownloadProgress& p) { progress_.push_back(p); };
};

TEST_F(NarrationWorkers, PreviewsOfStockAndUnknownVoices) {
  auto stock = preview_voice("af_heart", std::string("fr"), 1.0, cancel_, record_);
  ASSERT_TRUE(stock) << stock.error();
  EXPECT_FALSE(stock->samples.empty());
  // Ids that merely resemble `my_voice` are unknown voices. The exact id is known but has nothing
  // recorded yet, so it gets a message that tells the user what to do.
  for (const char* id : {"nobody", "my_voiceX", "my_voic", "el_my_voice"})
    EXPECT_EQ(preview_voice(id, std::nullopt, 1.0, cancel_, record_).error(), "unknown voice") << id;
  EXPECT_EQ(preview_voice("my_voice", std::nullopt, 1.0, cancel_, record_).error(),
            "You have not made your voice yet. Make it under Narration → My voice.");
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(progress_.empty());
}

TEST_F(NarrationWorkers, TheUsersVoiceIsReadOnceThenPlayedFromItsFile) {
  add_voice("1", R"({"name":"Anna","createdAt":"2025-01-02T03:04:05.678Z"})", 120'000);
  const fs::path file = *preview_path("my_voice:1", "2025-01-02T03:04:05.678Z");
  // The flag is raised before the call, so a cancelled preview must report that and leave no file
  // that a later call would take for a finished one.
  cancel_ = true;
  EXPECT_EQ(preview_voice("my_voice", std::nullopt, 1.0, cancel_, record_).error(), "cancelled");
  EXPECT_FALSE(fs::exists(file));
  // The flag has to be lowered again here, or the next reading would end as cancelled too.
  cancel_ = false;

  // The preview is asked for by the bare id but saved under the id it resolves to, so the later
  // calls with `my_voice:1` find the same file.
  auto first = preview_voice("my_voice", std::nullopt, 1.0, cancel_, record_);
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(first->words.empty());
  ASSERT_TRUE(fs::exists(file));

  // With no models at all the second preview still plays: it is the file.
  ::setenv("VL_WHISPER_MODELS", (root_ / "no-models").c_str(), 1);
  auto second = preview_voice("my_voice:1", std::nullopt, 0.5, cancel_, record_);
  ASSERT_TRUE(second) << second.error();
  // The file is played as it was saved: asking for speed 0.5 does not change the number of
  // samples. Word timings are not kept in it, so `words` comes back empty.
  EXPECT_EQ(second->samples.size(), first->samples.size());
  EXPECT_TRUE(second->words.empty());

  // A torn file is read again rather than failing for ever.
  ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
  // One byte cannot hold even a single 16-bit sample, so the file is recognised as unusable.
  write(file, "x");
  auto again = preview_voice("my_voice:1", std::nullopt, 1.0, cancel_, record_);
  ASSERT_TRUE(again) << again.error();
  // Two bytes per sample: the size shows that the torn file was replaced by a whole one.
  EXPECT_EQ(fs::file_size(file), 2 * first->samples.size());
}

TEST_F(NarrationWorkers, ABatchReadsItsRequestsInOrderWithoutFetchingCompleteSets) {
  // An empty batch is a success with no takes, not an error.
  EXPECT_TRUE(read_batch({}, package_, cancel_, record_)->empty());
  add_voice("1", "", 120'000);
  // The `at` values 500, 0 and 9000 are out of order on purpose of the comparison below: takes
  // must follow the order of the requests, not their place in time. The batch mixes stock voices
  // with the user's own.
  const std::vector<NarrationRequest> requests = {
      {"Hello world.", "af_heart", std::nullopt, std::nullopt, 1.0, 500},
      {"Hello there.", "my_voice:1", std::string("fr"), std::string("vo-2"), 1.0, 0},
      {"Hello.", "am_puck", std::nullopt, std::nullopt, 1.2, 9000},
  };
  auto takes = read_batch(requests, package_, cancel_, record_);
  ASSERT_TRUE(takes) << takes.error();
  ASSERT_EQ(takes->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*takes)[i].text, requests[i].text);
    EXPECT_EQ((*takes)[i].voice, requests[i].voice);
    EXPECT_EQ((*takes)[i].replaces, requests[i].replaces);
    EXPECT_EQ((*takes)[i].at, requests[i].at);
    // A take's `file` is a name relative to the package's `voiceovers` folder, not a full path.
    EXPECT_TRUE(fs::exists(package_ / "voiceovers" / (*takes)[i].file));
    EXPECT_GT((*takes)[i].duration_ms, 0);
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(progress_.empty());

  cancel_ = true;
  EXPECT_EQ(read_batch(requests, package_, cancel_, record_).error(), "cancelled");
}

TEST_F(NarrationWorkers, AMissingSetIsFetchedOnceBeforeAnyReading) {
  const fs::path models = own_models();
  // The missing voice belongs to the second request, while the first could be read at once. The
  // batch must still fail before reading either.
  fs::remove(models / "kokoro-v1.0" / "voices" / "am_puck.bin");
  // Both addresses answer 200 with the wrong content, so a download has to be judged by what
  // arrives, not by the status.
  server_.reply("/hosts/kokoro-voices-am_puck.bin", {200, "not the voice"});
  server_.reply("/hosts/voices/am_puck.bin", {200, "not the voice either"});
  const std::vector<NarrationRequest> requests = {
      {"Hello.", "af_heart", std::nullopt, std::nullopt, 1.0, 0},
      {"Hello.", "am_puck", std::nullopt, std::nullopt, 1.0, 0},
  };
  auto r = read_batch(requests, package_, cancel_, record_);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("could not download the speech model:")) << r.error();
  // The second address is tried after the first one's content is refused, and neither is asked
  // twice.
  EXPECT_EQ(server_.paths(), (std::vector<std::string>{"/hosts/kokoro-voices-am_puck.bin", "/hosts/voices/am_puck.bin"}));
  EXPECT_FALSE(fs::exists(package_ / "voiceovers"));  // nothing was read
}

}  // namespace
}  // namespace vl_services::narration
