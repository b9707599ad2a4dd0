// The voice list at start-up, in temporary data and cache folders with a loopback backend: the
// stored catalogue and studio voice come first, the workers after them (held here and run by
// the test, so that none outlives it), and each start-up runs once.
#include "vl_services/voice_startup.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"
#include "vl_services/device_id.h"
#include "vl_services/my_voice.h"
#include "vl_services/studio_reading.h"
#include "vl_tts/voices.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

#include <functional>

namespace vl_services::voices {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::TestServer;

const char* const kCore[] = {"el_eric", "el_brian", "el_george", "el_daniel",
                             "el_sarah", "el_matilda", "el_alice", "el_jessica"};

// A catalogue with the core voices (all of them, or all but el_jessica) and one more voice.
std::string catalogue(const std::string& extra_id, bool complete = true) {
  std::string list = R"({"voices":[)";
  for (const char* id : kCore)
    if (complete || std::string_view(id) != "el_jessica") list += R"({"id":")" + std::string(id) + R"(","name":"N"},)";
  return list + R"({"id":")" + extra_id + R"(","name":"Extra"}]})";
}

std::vector<std::string> voice_ids() {
  std::vector<std::string> ids;
  for (const vl_tts::Voice& v : vl_tts::voices::all()) ids.push_back(v.id);
  return ids;
}

std::optional<std::string> studio_name() {
  const vl_tts::Voice* v = vl_tts::voices::elevenlabs_my_voice();
  return v ? std::optional(v->name) : std::nullopt;
}

class VoiceStartup : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
    rearm_startups();
    start_workers_with([this](std::function<void()> work) { held_.push_back(std::move(work)); });
    vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  }
  void TearDown() override {
    start_workers_with({});
    rearm_startups();
    VoiceFolders::TearDown();
  }
  // The workers the start-ups started, run now on this thread.
  void run_workers() {
    auto work = std::move(held_);
    held_.clear();
    for (auto& w : work) w();
  }

  TestServer server_;
  vl_services::testing::BackendAt backend_{server_.url("")};
  std::vector<std::function<void()>> held_;
};

TEST_F(VoiceStartup, ACachedCatalogueFillsTheVoiceListBeforeAnyRequest) {
  write(*narration::catalog_paths(), catalogue("el_cached"));
  lazy_catalog();
  ASSERT_NE(vl_tts::voices::find("el_cached"), nullptr);
  EXPECT_EQ(vl_tts::voices::find("el_cached")->name, "Extra");
  EXPECT_TRUE(server_.requests().empty());
  run_workers();  // a refresh the backend cannot answer keeps the list
  EXPECT_NE(vl_tts::voices::find("el_cached"), nullptr);
}

TEST_F(VoiceStartup, TheStudioFileNamesTheSlotUntilTheBackendSaysThereIsNoStudioVoice) {
  const fs::path file = *my_voice::StudioVoice::path();
  write(file, R"({"from":"my_voice:1","name":"Studio"})");
  server_.reply("/functions/v1/my-voice", {200, R"({"enabled":true})"});
  lazy_list();
  EXPECT_EQ(studio_name(), "Studio");  // before the worker has asked anything
  EXPECT_TRUE(server_.requests().empty());
  ASSERT_EQ(held_.size(), 1u);
  run_workers();
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].body, R"({"action":"status","device":")" + *vl_backend::device_id() + R"("})");
  EXPECT_EQ(studio_name(), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(VoiceStartup, MalformedFilesLeaveTheListAsItWas) {
  const std::vector<std::string> bad_catalogues = {"", "{", catalogue("el_x") + " x", catalogue("el_x", false), "[1]",
                                                   R"({"voices":{}})"};
  for (const std::string& text : bad_catalogues) {
    SCOPED_TRACE(text);
    rearm_startups();
    write(*narration::catalog_paths(), text);
    const auto before = voice_ids();
    lazy_catalog();
    EXPECT_EQ(voice_ids(), before);
  }
  vl_tts::voices::set_elevenlabs_my_voice("Before");
  const std::vector<std::string> bad_studio_files = {"", "{", R"({"name":1})", R"(["Studio"])",
                                                     R"({"name":"Studio"} x)", R"({"from":"my_voice:1"})"};
  for (const std::string& text : bad_studio_files) {
    SCOPED_TRACE(text);
    rearm_startups();
    held_.clear();
    write(*my_voice::StudioVoice::path(), text);
    lazy_list();
    EXPECT_EQ(studio_name(), "Before");
    EXPECT_EQ(held_.size(), 1u);  // the status check starts all the same
  }
  held_.clear();
}

TEST_F(VoiceStartup, ASecondCallDoesNothingEvenWhenTheFirstFoundNoFile) {
  lazy_catalog();
  lazy_list();
  const std::size_t started = held_.size();
  EXPECT_GE(started, 1u);
  write(*narration::catalog_paths(), catalogue("el_late"));
  write(*my_voice::StudioVoice::path(), R"({"from":"my_voice:1","name":"Late"})");
  lazy_catalog();
  lazy_list();
  EXPECT_EQ(vl_tts::voices::find("el_late"), nullptr);
  EXPECT_EQ(studio_name(), std::nullopt);
  EXPECT_EQ(held_.size(), started);
  held_.clear();
}

}  // namespace
}  // namespace vl_services::voices
