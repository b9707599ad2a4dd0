// The narration slot over fixture editors with its real workers on the tiny speech models:
// one job at a time, a quiet cancel, every take read again in its place, the preview played
// into a synthetic speaker, where a new take starts, and the failures that change nothing.
#include "app/editor/panels/sidebar/narration_requests.h"
#include "app/jobs/narration_panel.h"
#include "support/editor_frames.h"
#include "vl_json/print.h"
#include "vl_project/takes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
namespace audio = vl_platform::audio;

// The tiny models and fresh user folders; the settings go with the test.
struct NarrationSlotFolders {
  // The folder takes the running test's name, so tests do not share one. `current_test_info()` is
  // null outside a running test, so build this struct inside a test body.
  fs::path root = vl_session::testing::scratch_dir(std::string("narration-slot-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Read before the constructor body runs, and so before a test can change HOME; the destructor
  // puts it back.
  std::optional<std::string> home = vl_env_home();
  NarrationSlotFolders() {
    // Files left by an earlier run would otherwise be found by this one. A folder that does not
    // exist is no error here.
    fs::remove_all(root / "data");
    fs::remove_all(root / "cache");
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  ~NarrationSlotFolders() {
    for (const char* name : {"VL_WHISPER_MODELS", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(name);
    // HOME is put back because the no-models case blanks it, and the environment is shared by the
    // whole process.
    if (home) ::setenv("HOME", home->c_str(), 1);
  }
  static std::optional<std::string> vl_env_home() {
    // `getenv` gives null for an unset variable, which a string must not be built from. The text
    // is copied because a later `setenv` may change what the pointer shows.
    const char* h = std::getenv("HOME");
    return h ? std::optional<std::string>(h) : std::nullopt;
  }
};

// A reference into the editor's panel memory, not a copy: the frames a test runs and its checks
// work on the same slot.
jobs::narration::NarrationState& slot_of(Opened& o) { return o->panel_memory.get<jobs::narration::NarrationState>(); }

// Frames until the slot's job ended; the workers are real threads, so this waits on a clock.
void frames_until_idle(EditorFrames& f, Opened& o) {
  // The limit turns a worker that hangs into a failed test instead of an endless run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (slot_of(o).running() && std::chrono::steady_clock::now() < deadline) {
    f.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A fatal assertion returns from this helper only; the calling test goes on to its own checks.
  ASSERT_FALSE(slot_of(o).running()) << "the narration job did not end";
}

// Builds the take's record only and writes no sound file, so `<id>.wav` is just a name here. The
// id is also part of the text, which lets a test see that each request got its own take's words.
vl_project::VoiceOver narration_take(const std::string& id, double start, double volume) {
  vl_project::VoiceOver v;
  v.id = id;
  v.file_name = id + ".wav";
  v.source_start_ms = start;
  v.voiceover_duration_ms = 800;
  v.volume = volume;
  // The spoken text and the voice are kept only in this JSON. The voice differs from the one in
  // `heart()`, so a take read again can be told from an untouched one.
  v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("kokoro")},
                                            {"text", vl_json::Value("Hello world " + id + ".")},
                                            {"voiceId", vl_json::Value("am_puck")}});
  return v;
}

// The first value is the voice, the third the speed and the last the language, here left unset.
panels::NarrationSettings heart() { return {"af_heart", nullptr, 1.0, std::nullopt}; }

TEST(NarrationSlot, OneJobAtATimeAndACancelEndsItQuietly) {
  jobs::narration::NarrationState slot;
  // No worker runs in this test. It holds the sending end itself, so the job stays open until the
  // test sends something.
  auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
  slot.job.emplace(std::move(rx), jobs::narration::NarrationJobKind::Preview);
  slot.error = "the last one";
  jobs::narration::start_reading(slot, "/nowhere", {sidebar::script_request("Hello.", heart(), 0)});
  jobs::narration::start_preview(slot, "af_heart", std::nullopt, 1.0);
  jobs::narration::start_model_download(slot);
  ASSERT_TRUE(slot.job);
  // A job from `start_preview` would have this same kind, so the kind rules out only the other two
  // starts. The message sent through `tx` below reaches the slot only if its job is still the one
  // made here.
  EXPECT_EQ(slot.job->kind, jobs::narration::NarrationJobKind::Preview);
  EXPECT_EQ(slot.error, "the last one") << "a dropped start clears nothing";

  // The worker answers a cancel with "cancelled", which ends the job without a word.
  slot.reading_take_id = "a";
  // The take id and the progress are filled by hand so that the poll has something to clear, and
  // the old error is removed so that a new one would show.
  slot.progress = vl_transcribe::DownloadProgress{1, 2};
  slot.error.reset();
  // A cancel travels as a failure and is told apart by its text alone; other failure texts end up
  // in `slot.error`.
  tx.send(jobs::narration::msg::Failed{std::string(jobs::narration::kCancelled)});
  EXPECT_TRUE(jobs::narration::poll(slot).empty());
  EXPECT_FALSE(slot.running());
  EXPECT_FALSE(slot.error);
  EXPECT_FALSE(slot.reading_take_id);
  EXPECT_FALSE(slot.progress);

  // The slot is idle by now, so this start is dropped for its empty list and not because a job is
  // running.
  jobs::narration::start_reading(slot, "/nowhere", {});
  EXPECT_FALSE(slot.running()) << "no requests, no job";
}

TEST(NarrationSlot, ReadAllReadsEveryTakeAgainInItsPlaceInOneStep) {
  NarrationSlotFolders folders;
  Opened o = open_fixture("narration-slot-read-all", [](vl_project::Project& p) {
    // Takes start at 0, 200, 400, 600 and 800 ms with volumes from 0.1 to 0.5. Each lasts 800 ms,
    // so they overlap: t0 still sounds when t1 starts at 200. Reading them again must not push
    // them apart.
    for (int i = 0; i < 5; ++i)
      p.scenes.front().voice_overs.push_back(narration_take("t" + std::to_string(i), 200.0 * i, 0.1 * (i + 1)));
  });
  EditorFrames f(o);
  // A copy, since the job changes the project's own list and the checks below compare old with
  // new.
  const auto before = o->project().scenes.front().voice_overs;
  // Text, start and the id to replace come from each take; the voice comes from the settings
  // passed in.
  const auto requests = sidebar::read_all_requests(sidebar::narration_takes(before), heart());
  ASSERT_EQ(requests.size(), 5u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].replaces, before[i].id);
    EXPECT_EQ(requests[i].at, before[i].source_start_ms);
    EXPECT_EQ(requests[i].text, "Hello world " + before[i].id + ".");
    EXPECT_EQ(requests[i].voice, "af_heart");
  }

  jobs::narration::start_reading(slot_of(o), o.dir, requests);
  ASSERT_TRUE(slot_of(o).job);
  EXPECT_EQ(slot_of(o).job->takes, 5u);
  EXPECT_FALSE(slot_of(o).reading_take_id) << "several takes are not one take read again";
  EXPECT_FALSE(slot_of(o).elevenlabs);
  frames_until_idle(f, o);

  // The message after `<<` is built only when the check fails, so the empty error is not
  // dereferenced on success.
  EXPECT_FALSE(slot_of(o).error) << *slot_of(o).error;
  const auto& after = o->project().scenes.front().voice_overs;
  ASSERT_EQ(after.size(), 5u);
  // Id, start and volume stay with the take while the sound and voice change. The new file name
  // must also exist on disk, which shows that the worker wrote the sound and did not just edit the
  // record.
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].source_start_ms, before[i].source_start_ms);
    EXPECT_EQ(after[i].volume, before[i].volume);
    EXPECT_NE(after[i].file_name, before[i].file_name);
    EXPECT_TRUE(fs::is_regular_file(o.dir / "voiceovers" / after[i].file_name));
    EXPECT_EQ(vl_project::kokoro_voice_id(after[i]), "af_heart");
  }
  // All five replacements land as a single undo step, so one undo takes back the whole reading.
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(o->status->text, "Read 5 narration takes again");

  // One take read again is the slot's reading take until the job ends.
  jobs::narration::start_reading(slot_of(o), o.dir, {requests[2]});
  // The request made before the first reading still fits, because a take keeps its id when read
  // again. This is checked before any frame runs, so the id is set by the start itself.
  EXPECT_EQ(slot_of(o).reading_take_id, "t2");
  frames_until_idle(f, o);
  EXPECT_FALSE(slot_of(o).reading_take_id);
  EXPECT_EQ(o->status->text, "Read the take again");
}

// A host whose one output plays into a buffer the test steps.
struct SteppedSpeaker {
  std::shared_ptr<audio::SyntheticHost> host;
  // 480 frames at 48000 Hz make each step 10 ms. Nothing plays until the test calls `step`.
  std::shared_ptr<audio::ManualOutput> manual = std::make_shared<audio::ManualOutput>(480);
  SteppedSpeaker() {
    audio::SyntheticDeviceSpec out;
    out.name = "Speakers";
    out.flow = audio::DataFlow::Render;
    // Two channels, 48000 Hz, float samples.
    out.config = {2, 48000, audio::SampleFormat::F32};
    host = std::make_shared<audio::SyntheticHost>(std::vector{out});
    host->play_into(manual);
  }
};

TEST(NarrationSlot, APreviewPlaysUntilItsEndAndANewOneTakesItsPlace) {
  NarrationSlotFolders folders;
  SteppedSpeaker speaker;
  jobs::narration::NarrationState slot;
  jobs::narration::start_preview(slot, "af_heart", std::nullopt, 1.0);
  ASSERT_TRUE(slot.job);
  EXPECT_EQ(slot.job->kind, jobs::narration::NarrationJobKind::Preview);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (slot.running() && std::chrono::steady_clock::now() < deadline) {
    // This slot belongs to no editor, so no frame polls it. The loop does so itself and hands over
    // the host that the finished speech is to play on.
    jobs::narration::poll(slot, speaker.host.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(slot.running());
  ASSERT_FALSE(slot.error) << *slot.error;
  ASSERT_TRUE(slot.previewing());
  speaker.manual->step(2);
  EXPECT_TRUE(speaker.manual->has_stream());
  // Copied so that the first preview's flag can still be read after the poll puts another in the
  // slot.
  const auto first_done = slot.preview_done;

  // A preview that arrives while one plays replaces it.
  auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
  // The job and the playing stream are separate: the slot takes a new job while the old preview
  // still sounds, and the stream changes only when the poll takes the message.
  slot.job.emplace(std::move(rx), jobs::narration::NarrationJobKind::Preview);
  tx.send(jobs::narration::msg::Preview{vl_tts::Speech{std::vector<float>(2400, 0.25f), {}}});
  jobs::narration::poll(slot, speaker.host.get());
  ASSERT_TRUE(slot.previewing());
  EXPECT_NE(slot.preview_done, first_done);
  EXPECT_FALSE(first_done->load()) << "the first one was stopped, not played out";

  // Clears what the first preview played, so that `played().at(0)` is the new line's first value.
  // Its samples are all 0.25, and reading between equal samples gives exactly 0.25.
  speaker.manual->clear_played();
  speaker.manual->step(30);  // 300 ms: past the new 100 ms line
  EXPECT_EQ(speaker.manual->played().at(0), 0.25f) << "the new line plays";
  // The end of the sound only sets a flag; it takes this poll to drop the stream.
  jobs::narration::poll(slot, speaker.host.get());
  EXPECT_FALSE(slot.preview_stream) << "dropped once played";
  EXPECT_FALSE(speaker.manual->has_stream());
  EXPECT_FALSE(slot.error);

  // Stopping drops a preview that still plays.
  auto [tx2, rx2] = vl::channel<jobs::narration::NarrationMsg>();
  slot.job.emplace(std::move(rx2), jobs::narration::NarrationJobKind::Preview);
  // 24000 samples last one second and no step follows, so the preview is still playing when it is
  // stopped.
  tx2.send(jobs::narration::msg::Preview{vl_tts::Speech{std::vector<float>(24000, 0.25f), {}}});
  jobs::narration::poll(slot, speaker.host.get());
  ASSERT_TRUE(slot.previewing());
  // The stream goes at once, without waiting for another poll.
  jobs::narration::stop_preview(slot);
  EXPECT_FALSE(slot.previewing());
  EXPECT_FALSE(speaker.manual->has_stream());
}

TEST(NarrationSlot, APreviewWithoutSpeakersSaysWhy) {
  audio::SyntheticDeviceSpec mic;
  mic.name = "Microphone";
  // The empty second argument leaves the fixture project unedited; the third is the host the
  // editor's frames play on, which has a microphone and no output.
  Opened o = open_fixture("narration-slot-no-speaker", {}, std::make_shared<audio::SyntheticHost>(std::vector{mic}));
  EditorFrames f(o);
  jobs::narration::NarrationState& slot = slot_of(o);
  auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
  slot.job.emplace(std::move(rx), jobs::narration::NarrationJobKind::Preview);
  tx.send(jobs::narration::msg::Preview{vl_tts::Speech{std::vector<float>(2400, 0.25f), {}}});
  // One frame takes the message, ends the job and fails to play. `tx` is still open, so it is the
  // message and not a closed channel that ended the job.
  f.frame();
  EXPECT_FALSE(slot.running());
  EXPECT_FALSE(slot.preview_stream);
  EXPECT_EQ(slot.error, "Could not play the preview: no speaker or headphones");
}

TEST(NarrationSlot, ANewTakeStartsAtTheRecordingTimeUnderThePlayhead) {
  std::vector<vl_project::Slice> slices(2);
  slices[0].source_start_ms = 1000, slices[0].source_end_ms = 3000, slices[0].time_scale = 1;
  slices[1].source_start_ms = 5000, slices[1].source_end_ms = 6000, slices[1].time_scale = 1;
  // The slices lie end to end on the timeline: 0 to 2000 ms shows the recording from 1000 to 3000,
  // and 2000 to 3000 ms shows 5000 to 6000. A playhead at 2500 is 500 into the second slice, which
  // gives 5500. One at 99000 is past the end and gives the last slice's end, 6000.
  const auto segments = vl_engine::timeline::build_segments(slices);
  struct Case {
    double playhead, at;
  };
  for (const Case c : {Case{0, 1000}, Case{500, 1500}, Case{2500, 5500}, Case{99'000, 6000}}) {
    SCOPED_TRACE(c.playhead);
    EXPECT_EQ(sidebar::take_start_at(segments, c.playhead), c.at);
  }
  EXPECT_EQ(sidebar::take_start_at({}, 2500), 0) << "no segments";
  const jobs::narration::NarrationRequest r =
      sidebar::script_request("  Hello there.\n\n", {"am_puck", nullptr, 1.15, "fr"}, sidebar::take_start_at(segments, 500));
  // Blank space around the script is trimmed, and the playhead at 500 becomes 1500 in the
  // recording. An empty `replaces` marks a new take.
  EXPECT_EQ(r.text, "Hello there.");
  EXPECT_EQ(r.voice, "am_puck");
  EXPECT_EQ(r.language, "fr");
  EXPECT_EQ(r.speed, 1.15);
  EXPECT_EQ(r.at, 1500);
  EXPECT_FALSE(r.replaces);
}

TEST(NarrationSlot, BadInputGivesItsTextAndLeavesTheProjectAsItWas) {
  NarrationSlotFolders folders;
  Opened o = open_fixture("narration-slot-bad-input");
  EditorFrames f(o);
  // A separate clone, so that a change made to the open project cannot show up in both sides of
  // the comparison.
  const vl_project::Project before = o->project().clone();
  struct Case {
    const char* name;
    jobs::narration::NarrationRequest request;
    bool no_models = false;
    std::string error;
  };
  // The no-models case must stay last: it changes the environment for the rest of the test, and a
  // case after it would run without the models too.
  const Case cases[] = {
      {"blank script", sidebar::script_request(" \n ", heart(), 0), false, "there is nothing to say in the text"},
      {"unknown voice", sidebar::script_request("Hello.", {"zz_nobody", nullptr, 1, std::nullopt}, 0), false,
       "unknown voice zz_nobody"},
      {"no models folder", sidebar::script_request("Hello.", heart(), 0), true, "no folder for speech models"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The models folder can be named directly or found through the user folders, so both variables
    // are removed and HOME is blanked.
    if (c.no_models) {
      ::unsetenv("VL_WHISPER_MODELS");
      ::unsetenv("XDG_DATA_HOME");
      ::setenv("HOME", "", 1);
    }
    jobs::narration::start_reading(slot_of(o), o.dir, {c.request});
    frames_until_idle(f, o);
    // These texts reach the slot as they are, without the lead-in that a preview which cannot play
    // gets.
    EXPECT_EQ(slot_of(o).error, c.error);
    EXPECT_EQ(o->project(), before);
    EXPECT_TRUE(o->document.history.undo_steps().empty());
  }
}

}  // namespace
}  // namespace vorelle::editor::testing
