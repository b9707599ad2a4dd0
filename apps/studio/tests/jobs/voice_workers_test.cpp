// The voice jobs' worker bodies end to end through the editor's frames: scripts read into takes
// on the tiny speech models, the narration channel's failures and cancel, the model download
// job, a clean-up through a loopback backend, and the user's own voice made from a recording.
// Each worker runs on a thread the test joins before it looks, so none outlives the test.
#include "app/jobs/enhance_worker.h"
#include "app/jobs/make_voice_job.h"
#include "app/jobs/model_downloads.h"
#include "app/jobs/narration_workers.h"
#include "app/jobs/studio_workers.h"
#include "support/editor_frames.h"
#include "vl_core/base64.h"
#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/print.h"
#include "vl_services/device_id.h"
#include "vl_services/my_voice.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::TestServer;

// The destructor of VoiceHosts walks this list, so it has to name each variable the constructor
// sets, the four model hosts included. One left out would stay set for later tests in the same
// process, pointing at a server that is gone.
constexpr const char* kSettings[] = {"VL_BACKEND_URL",       "VL_BACKEND_PUBLIC_KEY", "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME",       "VL_WHISPER_MODELS",     "VL_MODEL_MIRROR_BASE",
                                     "VL_KOKORO_MODEL_REPO", "VL_MISAKI_DATA_REPO",   "VL_CLONE_MODEL_REPO"};

// The backend and the model hosts on one loopback server, the tiny models and fresh user folders.
struct VoiceHosts {
  TestServer server;
  fs::path root = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "voice-workers");
  // The settings go in before a test opens its fixture or starts a worker, which is why each test
  // declares its VoiceHosts first.
  VoiceHosts() {
    ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
    ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-test", 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    // All four model hosts lead to the same loopback server, so a fetch from any of them is
    // recorded there. That is what lets a test prove that nothing was downloaded by finding
    // server.requests() empty.
    for (const char* host : {"VL_MODEL_MIRROR_BASE", "VL_KOKORO_MODEL_REPO", "VL_MISAKI_DATA_REPO", "VL_CLONE_MODEL_REPO"})
      ::setenv(host, server.url("/hosts").c_str(), 1);
    // This replacement is not undone by the destructor; it stays in force for the rest of the
    // process.
    vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
  }
  ~VoiceHosts() {
    // The variables are removed, not put back: a value the shell had given one of them is gone
    // after the first test.
    for (const char* name : kSettings) ::unsetenv(name);
  }
};

// Runs `body` with a fresh sender and hands its receiver to the editor once the body is done.
template <class Msg, class Body>
vl::Receiver<Msg> ran(Body&& body) {
  // The messages wait in the channel until the editor's next frame. Because the thread is joined
  // first, the worker's last message is already queued when the receiver is handed over, and one
  // frame can take in the whole job. A body that waited for the editor to react would hang here,
  // since no frame runs before the join.
  auto [tx, rx] = vl::channel<Msg>();
  // The lambda is mutable because the captured sender is moved on into the body, which then owns
  // it.
  std::thread([&, tx = std::move(tx)]() mutable { body(std::move(tx)); }).join();
  // The name rx is a structured binding, which a plain return would try to copy, so the move is
  // spelled out.
  return std::move(rx);
}

// A job's stop request, already made when `set`.
std::stop_source stop_request(bool set = false) {
  std::stop_source out;
  if (set) out.request_stop();
  return out;
}
// The stop source dies when this returns, but the token shares its state: a request already made
// is still seen, and with `set` false none can ever arrive. A job that has to be cancelled later
// must keep its source, as the clean-up test does in job.cancel.
std::stop_token flag(bool set = false) { return stop_request(set).get_token(); }

// A 220 Hz sine at half of full scale. The sample count is seconds times rate, so tone(2) holds
// 48,000 samples at the default rate and 88,200 at 44,100.
std::vector<float> tone(double seconds, std::uint32_t rate = 24'000) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 220 / rate));
  return s;
}

// The closing 300 is the position in milliseconds that the first test finds again as the take's
// source_start_ms.
jobs::narration::NarrationRequest request(std::string voice, std::optional<std::string> replaces = std::nullopt) {
  return {"Hello there.", std::move(voice), std::nullopt, std::move(replaces), 1.0, 300};
}

TEST(VoiceWorkers, AScriptReadWithAStockVoiceBecomesATakeOfTheProject) {
  VoiceHosts hosts;
  Opened o = open_fixture("voice-workers-read");
  EditorFrames f(o);
  o->panel_memory.get<jobs::narration::NarrationState>().job = jobs::narration::NarrationJob{ran<jobs::narration::NarrationMsg>([&](auto tx) {
    jobs::read_worker({std::move(tx), {request("af_heart")}, o.dir, flag()});
  })};
  // One frame is enough: the worker has ended and all its messages are waiting.
  f.frame();
  EXPECT_FALSE(o->panel_memory.get<jobs::narration::NarrationState>().running());
  EXPECT_FALSE(o->panel_memory.get<jobs::narration::NarrationState>().error);
  const auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 1u);
  EXPECT_EQ(vos[0].source_start_ms, 300);
  EXPECT_GT(vos[0].voiceover_duration_ms, 0);
  EXPECT_TRUE(fs::is_regular_file(o.dir / "voiceovers" / vos[0].file_name));
  EXPECT_TRUE(fs::is_regular_file(o.dir / "transcripts" / ("voice-over-" + fs::path(vos[0].file_name).stem().string() + ".json")));
  EXPECT_EQ(vl_json::print_compact(vos[0].source), R"({"type":"kokoro","text":"Hello there.","voiceId":"af_heart"})");
  EXPECT_EQ(o->status->text, "Added the narration");
  // Adding the take is a single step for the user to undo.
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  EXPECT_TRUE(hosts.server.requests().empty());  // a complete model set is not fetched
}

TEST(VoiceWorkers, TheNarrationChannelsFailuresCancelPreviewAndModelDownload) {
  VoiceHosts hosts;
  Opened o = open_fixture("voice-workers-fail");
  EditorFrames f(o);
  // This reference is kept over all the frames below; each job is put into the same slot once the
  // one before has ended.
  auto& slot = o->panel_memory.get<jobs::narration::NarrationState>();
  const auto read = [&](std::vector<jobs::narration::NarrationRequest> requests, bool cancelled) {
    slot.job = jobs::narration::NarrationJob{ran<jobs::narration::NarrationMsg>([&](auto tx) {
      jobs::read_worker({std::move(tx), std::move(requests), o.dir, flag(cancelled)});
    })};
    f.frame();
    EXPECT_FALSE(slot.running());
  };
  read({request("zz_nobody")}, false);
  EXPECT_EQ(slot.error, "unknown voice zz_nobody");

  // The error of the unknown voice would otherwise still be in the slot and fail the check after
  // the cancelled read.
  slot.error.reset();
  // The stop is requested before the worker starts, so neither of the two scripts may become a
  // take.
  read({request("af_heart"), request("af_heart")}, true);
  EXPECT_FALSE(slot.error);  // a cancel shows nothing
  EXPECT_TRUE(o->project().scenes.front().voice_overs.empty());

  slot.job = jobs::narration::NarrationJob{ran<jobs::narration::NarrationMsg>([&](auto tx) { jobs::preview_worker({std::move(tx), "af_heart", std::nullopt, 1.0, flag()}); })};
  f.frame();
  EXPECT_FALSE(slot.running());
  EXPECT_FALSE(slot.error);

  slot.job = jobs::narration::NarrationJob{ran<jobs::narration::NarrationMsg>([&](auto tx) { jobs::kokoro_download_worker(std::move(tx), flag()); })};
  f.frame();
  EXPECT_FALSE(slot.running());
  EXPECT_FALSE(slot.error);
  // This covers every job so far in the test: the failed read, the cancelled one, the preview and
  // a download that finds the models in place.
  EXPECT_TRUE(hosts.server.requests().empty());

  // Without the model files the job reports the hosts' refusals, mirror first.
  ::setenv("VL_WHISPER_MODELS", (hosts.root / "no-models").c_str(), 1);
  slot.job = jobs::narration::NarrationJob{ran<jobs::narration::NarrationMsg>([&](auto tx) { jobs::kokoro_download_worker(std::move(tx), flag()); })};
  f.frame();
  EXPECT_FALSE(slot.running());
  ASSERT_TRUE(slot.error);
  // The text after << is evaluated only when the check fails.
  EXPECT_TRUE(slot.error->starts_with("could not download the speech model:\n" + hosts.server.url("/hosts/"))) << *slot.error;
  // The count was zero before this job, so both requests are its own: it gives up after the first
  // file and does not go on to the next.
  EXPECT_EQ(hosts.server.requests().size(), 2u);  // the first file's two places
}

TEST(VoiceWorkers, ACleanUpThroughTheBackendPointsTheTakeAtTheNewFile) {
  VoiceHosts hosts;
  Opened o = open_fixture("voice-workers-enhance", [](vl_project::Project& p) {
    vl_project::VoiceOver v;
    v.id = "a";
    v.file_name = "take.wav";
    v.voiceover_duration_ms = 2000;
    v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("recorded")}});
    p.scenes.front().voice_overs = {v};
  });
  EditorFrames f(o);
  fs::create_directories(o.dir / "voiceovers");
  // The fixture only names take.wav, so the file is written here, two seconds long to match the
  // 2000 ms the project gives it.
  ASSERT_TRUE(vl_tts::write_wav(tone(2), o.dir / "voiceovers" / "take.wav"));
  auto cleaned = vl_tts::wav_bytes(tone(2, 44'100), 44'100);
  ASSERT_TRUE(cleaned);
  const std::string reply(reinterpret_cast<const char*>(cleaned->data()), cleaned->size());
  // Base64 has no character that JSON must escape, so the audio can be pasted straight between the
  // quotes.
  hosts.server.reply("/functions/v1/voice-enhance", {200, R"({"audio":")" + vl::base64_encode(reply) + R"("})"});

  jobs::EnhanceJob& job = o->panel_memory.get<jobs::EnhanceJob>();
  job.take_id = "a";
  // The source must be in the job before the worker's body runs, because the body takes its token
  // from job.cancel.
  job.cancel = stop_request();
  job.receiver = ran<jobs::EnhanceMsg>([&](auto tx) {
    jobs::enhance_worker({std::move(tx), o.dir, "take.wav", "take.wav", std::nullopt, job.cancel->get_token()});
  });
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.error);
  const auto& v = o->project().scenes.front().voice_overs.at(0);
  EXPECT_NE(v.file_name, "take.wav");
  EXPECT_TRUE(v.file_name.starts_with("take-clean-")) << v.file_name;
  EXPECT_TRUE(fs::is_regular_file(o.dir / "voiceovers" / v.file_name));
  EXPECT_EQ(o->status->text, "Cleaned up the voice-over");
  // A two-second take goes to the backend in one request.
  ASSERT_EQ(hosts.server.requests().size(), 1u);
  EXPECT_TRUE(hosts.server.requests()[0].body.starts_with(R"({"device":")"));

  // A cancel before the first piece sends nothing and shows nothing.
  job.take_id = "a";
  job.cancel = stop_request(true);
  job.receiver = ran<jobs::EnhanceMsg>([&](auto tx) {
    // Here v still refers to the take inside the project, so v.file_name is the cleaned file's
    // name, while take.wav is passed as before.
    jobs::enhance_worker({std::move(tx), o.dir, "take.wav", v.file_name, std::nullopt, job.cancel->get_token()});
  });
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.error);
  // The server keeps counting through the whole test; the one request is that of the first
  // clean-up.
  EXPECT_EQ(hosts.server.requests().size(), 1u);
}

TEST(VoiceWorkers, TheUsersVoiceIsMadeWithItsStagesAndReadyInThePanel) {
  VoiceHosts hosts;
  Opened o = open_fixture("voice-workers-my-voice");
  EditorFrames f(o);
  auto& panel = o->panel_memory.get<panels::SampleRecorder>();
  const fs::path short_take = hosts.root / "short.wav", take = hosts.root / "take.wav";
  ASSERT_TRUE(vl_tts::write_wav(tone(2), short_take));
  ASSERT_TRUE(vl_tts::write_wav(tone(12), take));

  // Two seconds of tone are below the ten the job asks for, so it ends with a message in the panel
  // and no voice.
  panel.job = ran<jobs::MyVoiceMsg>([&](auto tx) { jobs::make_voice_worker({{short_take}, "Me", std::nullopt, false}, std::move(tx)); });
  f.frame();
  EXPECT_FALSE(panel.job);
  EXPECT_EQ(panel.step3_message,
            "These recordings have 2 s of voice; at least 10 s are needed (about 20 s sounds best). Record more, or pick "
            "more takes.");

  // Cleared by hand so that the check after the second job speaks of that job alone.
  panel.step3_message.reset();
  panel.job = ran<jobs::MyVoiceMsg>([&](auto tx) { jobs::make_voice_worker({{take}, "Me", std::nullopt, false}, std::move(tx)); });
  f.frame();
  EXPECT_FALSE(panel.job);
  EXPECT_FALSE(panel.step3_message) << *panel.step3_message;
  ASSERT_TRUE(panel.pending_voice);
  EXPECT_TRUE(panel.pending_voice->starts_with("my_voice:")) << *panel.pending_voice;
  EXPECT_EQ(panel.job_stage, 1);  // the last stage the job reported
  auto made = vl_services::my_voice::MyVoice::load(*panel.pending_voice);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, "Me");
  // The length comes from the recording: 288,000 samples at 24,000 a second are 12 seconds.
  EXPECT_EQ(made->seconds, 12);
}

TEST(VoiceWorkers, TheStudioVersionIsMadeAndRemovedThroughTheBackend) {
  VoiceHosts hosts;
  Opened o = open_fixture("voice-workers-studio");
  EditorFrames f(o);
  auto& panel = o->panel_memory.get<panels::SampleRecorder>();
  // The folder is looked up only after VoiceHosts has set the user folders, and the voice is laid
  // out by hand with nothing but its reference recording.
  const fs::path voice = *vl_services::my_voice::voice_dir("my_voice:1");
  fs::create_directories(voice);
  ASSERT_TRUE(vl_tts::write_wav(tone(3), voice / "reference.wav"));
  // Each call runs one worker to its end and lets one frame take in the outcome. It leaves
  // studio_message alone, so the checks below see what that frame made of it.
  const auto studio = [&](auto body) {
    panel.studio_job = ran<jobs::StudioOutcome>(body);
    f.frame();
    EXPECT_FALSE(panel.studio_job);
  };

  hosts.server.reply("/functions/v1/my-voice", {200, R"({"voice":{"name":"Anna studio"}})"});
  studio([](auto tx) { jobs::studio_create_worker("my_voice:1", std::move(tx)); });
  EXPECT_FALSE(panel.studio_message);
  ASSERT_NE(vl_tts::voices::elevenlabs_my_voice(), nullptr);
  // The name shown is the one in the backend's answer, while the saved record keeps the id of the
  // voice it was made from.
  EXPECT_EQ(vl_tts::voices::elevenlabs_my_voice()->name, "Anna studio");
  EXPECT_EQ(vl_services::my_voice::StudioVoice::load()->from, "my_voice:1");

  // A new reply for the same path takes the place of the last one, so each worker meets the answer
  // set just before it.
  hosts.server.reply("/functions/v1/my-voice", {500, R"({"error":"ElevenLabs is down"})"});
  studio([](auto tx) { jobs::studio_delete_worker(std::move(tx)); });
  ASSERT_TRUE(panel.studio_message);
  EXPECT_NE(panel.studio_message->find("ElevenLabs is down"), std::string::npos) << *panel.studio_message;
  EXPECT_TRUE(vl_services::my_voice::StudioVoice::load());  // a failed removal keeps it

  hosts.server.reply("/functions/v1/my-voice", {200, "{}"});
  studio([](auto tx) { jobs::studio_delete_worker(std::move(tx)); });
  // Nothing in the test cleared the earlier failure: taking in the successful outcome did.
  EXPECT_FALSE(panel.studio_message);
  EXPECT_FALSE(vl_services::my_voice::StudioVoice::load());
  // A removal has to clear both places, the saved record and the voice offered in the list.
  EXPECT_EQ(vl_tts::voices::elevenlabs_my_voice(), nullptr);
}

}  // namespace
}  // namespace vorelle::editor::testing
