// The voice jobs' results in the editor, with scripted jobs over their channels: narration
// takes, voice clean-up, and the My voice panel's jobs and meter.
#include "app/jobs/narration_panel.h"
#include "support/editor_frames.h"
#include "support/live_streams.h"
#include "vl_json/print.h"
#include "vl_tts/voices.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
namespace layer = vl_platform::audio;
using namespace std::chrono_literals;

// The fixed 1000 ms duration and 0.5 volume let the replacement tests tell what a job overwrites
// from what it keeps: a take read again must change to 1200 ms and still have its volume of 0.5.
// The source holds nothing but its type, so any further key in the printed source was put there by
// the job.
vl_project::VoiceOver take(const std::string& id, const std::string& file) {
  vl_project::VoiceOver v;
  v.id = id;
  v.file_name = file;
  v.voiceover_duration_ms = 1000;
  v.volume = 0.5;
  v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("kokoro")}});
  return v;
}

// The takes overwrite the first scene's whole list before the project opens, so an index into
// voice_overs is also an index into the list passed here, and setup adds no undo step of its own
// to account for.
Opened with_takes(const std::string& name, std::vector<vl_project::VoiceOver> takes) {
  return open_fixture(name, [&](vl_project::Project& p) { p.scenes.front().voice_overs = takes; });
}

// The closing numbers are the duration and the source start: 1200 ends up in voiceover_duration_ms
// and 300 in source_start_ms. With no value in `replaces` the take is added as new; with an id it
// goes into the existing take of that id.
jobs::narration::NarrationTake done_take(const std::string& file, std::optional<std::string> replaces) {
  return {file, "Hello there", "af_heart", std::move(replaces), 1200, 300};
}

// Sends the takes as the end of a narration job.
void narrate(Editor& ed, std::vector<jobs::narration::NarrationTake> takes) {
  // The message is queued before the job is installed, and the sender is gone once this function
  // returns. The next frame therefore finds one waiting message on a closed channel and must take
  // that message before it treats the closing as the end. Nothing changes in the project until the
  // caller runs a frame.
  auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
  tx.send(jobs::narration::msg::Takes{std::move(takes)});
  ed.panel_memory.get<jobs::narration::NarrationState>().job = jobs::narration::NarrationJob{std::move(rx)};
}

TEST(VoiceJobs, ANewNarrationTakeIsAddedSelectedAndUndoable) {
  Opened o = with_takes("jobs-narration-new", {take("a", "a.wav")});
  EditorFrames f(o);
  narrate(*o, {done_take("n.wav", std::nullopt)});
  f.frame();
  const auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 2u);
  EXPECT_EQ(vos[1].file_name, "n.wav");
  EXPECT_EQ(vos[1].source_start_ms, 300);
  // The comparison is on the exact text, so the order of the keys counts as well as their values.
  EXPECT_EQ(vl_json::print_compact(vos[1].source), R"({"type":"kokoro","text":"Hello there","voiceId":"af_heart"})");
  EXPECT_EQ(o->document.selection.voice_over(), vos[1].id);
  EXPECT_EQ(o->status->text, "Added the narration");
  EXPECT_FALSE(o->panel_memory.get<jobs::narration::NarrationState>().running());
  // One undo must take back the whole addition. The list is fetched again afterwards, not read
  // through `vos`, which was taken before the undo.
  o->undo();
  EXPECT_EQ(o->project().scenes.front().voice_overs.size(), 1u);
}

TEST(VoiceJobs, ReadingTakesAgainReplacesThemInPlace) {
  vl_project::VoiceOver a = take("a", "a.wav");
  // A non-zero offset makes the reset visible: it belongs to the old recording, and must be 0 once
  // a2.wav takes its place.
  a.file_offset_ms = 250;
  Opened o = with_takes("jobs-narration-again", {a, take("b", "b.wav"), take("c", "c.wav")});
  EditorFrames f(o);
  // All three replacements travel in one message, so they are applied in one frame and reported
  // with a single count. With several takes replaced none is selected, whereas the single
  // replacement further down selects its take.
  narrate(*o, {done_take("a2.wav", "a"), done_take("b2.wav", "b"), done_take("c2.wav", "c")});
  f.frame();
  const auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 3u);
  EXPECT_EQ(vos[0].id, "a");
  EXPECT_EQ(vos[0].file_name, "a2.wav");
  EXPECT_EQ(vos[0].file_offset_ms, 0);
  EXPECT_EQ(vos[0].volume, 0.5);  // the rest stays
  EXPECT_EQ(vos[0].voiceover_duration_ms, 1200);
  EXPECT_EQ(vos[2].file_name, "c2.wav");
  EXPECT_FALSE(o->document.selection.voice_over());
  EXPECT_EQ(o->status->text, "Read 3 narration takes again");

  narrate(*o, {done_take("b3.wav", "b")});
  f.frame();
  EXPECT_EQ(o->status->text, "Read the take again");
  EXPECT_EQ(o->document.selection.voice_over(), "b");

  // The clone is a separate copy to compare with. No take has the id "gone", so the result must be
  // dropped: it may neither change the project nor be added as a new take.
  const vl_project::Project before = o->project().clone();
  narrate(*o, {done_take("gone2.wav", "gone")});
  f.frame();
  EXPECT_EQ(o->project(), before);
  EXPECT_EQ(o->status->text, "The take was deleted while it was being read");
}

TEST(VoiceJobs, TheNarrationSlotKeepsDownloadProgressAndEndsOnEachFinalMessage) {
  Opened o = with_takes("jobs-narration-slot", {});
  EditorFrames f(o);
  auto& slot = o->panel_memory.get<jobs::narration::NarrationState>();
  {
    // The sender stays alive through both frames here, so the slot stops running because of Ready
    // and not because the channel closed. Progress alone must leave the job running.
    auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
    slot.job = jobs::narration::NarrationJob{std::move(rx)};
    tx.send(jobs::narration::msg::Progress{{5, 10}});
    f.frame();
    EXPECT_TRUE(slot.running());
    EXPECT_EQ(slot.progress, (vl_transcribe::DownloadProgress{5, 10}));
    tx.send(jobs::narration::msg::Ready{});
    f.frame();
    EXPECT_FALSE(slot.running());
    EXPECT_FALSE(slot.progress);
    EXPECT_FALSE(slot.error);
  }
  struct Case {
    std::optional<jobs::narration::NarrationMsg> last;  // none: the worker goes without a word
    std::optional<std::string> error;
  };
  // A failure with the text "cancelled" ends the job without an error, while any other text is
  // kept word for word, line break included. Preview is also a final message. A channel that
  // closes silently leaves no error here, unlike the clean-up job, which reports that it stopped
  // unexpectedly.
  const Case cases[] = {{jobs::narration::msg::Failed{"cancelled"}, std::nullopt},
                        {jobs::narration::msg::Failed{"could not download the speech model:\nx"}, "could not download the speech model:\nx"},
                        {jobs::narration::msg::Preview{}, std::nullopt},
                        {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    // Without this reset the download error of the second case would still be there when the third
    // expects none.
    slot.error.reset();
    {
      // The inner scope destroys the sender before the frame runs, which is what the last case
      // relies on to look like a vanished worker.
      auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
      slot.job = jobs::narration::NarrationJob{std::move(rx)};
      if (c.last) tx.send(*c.last);
    }
    f.frame();
    EXPECT_FALSE(slot.running());
    EXPECT_EQ(slot.error, c.error);
  }
  // Progress, failures and previews are not edits, so none of them may leave a step in the
  // history.
  EXPECT_TRUE(o->document.history.undo_steps().empty());
}

// Runs one clean-up job that sends `messages` and then ends (or closes without an end).
template <class... M>
void enhance(Editor& ed, const std::string& take_id, M... messages) {
  // The fold sends the messages in argument order, and the sender is dropped on return. If the
  // last message is not a final one, the job therefore sees its channel close early. The take id
  // is set along with the receiver because a later error is stored together with it.
  auto [tx, rx] = vl::channel<jobs::EnhanceMsg>();
  (tx.send(jobs::EnhanceMsg(std::move(messages))), ...);
  jobs::EnhanceJob& job = ed.panel_memory.get<jobs::EnhanceJob>();
  job.receiver.emplace(std::move(rx));
  job.cancel.emplace();
  job.take_id = take_id;
}

TEST(VoiceJobs, ACleanUpUpdatesEveryTakeOfTheFileInOneStep) {
  Opened o = with_takes("jobs-enhance", {take("a", "shared.wav"), take("b", "shared.wav"), take("c", "other.wav")});
  EditorFrames f(o);
  const jobs::EnhanceJob& job = o->panel_memory.get<jobs::EnhanceJob>();
  // Done names the file it started from, and takes are matched by that file rather than by the
  // job's take id. The job was started for "a", yet "b" changes too because both use shared.wav,
  // and "c" keeps other.wav.
  enhance(*o, "a", jobs::msg::Progress{1, 3}, jobs::msg::Done{"shared.wav", "shared-clean.wav", "clean"});
  f.frame();
  const auto& vos = o->project().scenes.front().voice_overs;
  EXPECT_EQ(vos[0].file_name, "shared-clean.wav");
  EXPECT_EQ(vos[1].file_name, "shared-clean.wav");
  EXPECT_EQ(vos[2].file_name, "other.wav");
  EXPECT_EQ(vl_json::print_compact(vos[1].source),
            R"({"type":"kokoro","vlEnhanced":"clean","vlOriginal":"shared.wav"})");
  EXPECT_EQ(o->status->text, "Cleaned up the voice-over");
  // Two takes changed, but a single undo has to restore them both.
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.take_id);
  EXPECT_FALSE(job.progress);

  // The third field of Done is either "clean" or a voice id. For a voice id the status shows the
  // voice's name, looked up from the list, so the test takes an entry from that list instead of
  // writing out an id.
  const vl_tts::Voice& voice = vl_tts::voices::all().front();
  enhance(*o, "c", jobs::msg::Done{"other.wav", "other-voiced.wav", voice.id});
  f.frame();
  EXPECT_EQ(o->status->text, "Re-voiced the voice-over as " + voice.name);

  // Take "c" still exists, but no take uses deleted.wav any more. The file decides, so this counts
  // as deleted.
  enhance(*o, "c", jobs::msg::Done{"deleted.wav", "x.wav", "clean"});
  f.frame();
  EXPECT_EQ(o->status->text, "The voice-over was deleted while ElevenLabs was working on it");
}

TEST(VoiceJobs, CleanUpFailuresAndACancel) {
  Opened o = with_takes("jobs-enhance-fail", {take("a", "a.wav")});
  const jobs::EnhanceJob& job = o->panel_memory.get<jobs::EnhanceJob>();
  EditorFrames f(o);
  // A known status text shows that a cancel leaves the status alone as well as reporting no error.
  o->set_status("before");
  enhance(*o, "a", jobs::msg::Error{"cancelled"});
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.error);
  EXPECT_EQ(o->status->text, "before");

  enhance(*o, "a", jobs::msg::Error{"The voice service is busy."});
  f.frame();
  // The error is kept as a pair of take id and text, so it stays tied to the take the job was
  // started for.
  EXPECT_EQ(job.error, (std::pair<std::string, std::string>{"a", "The voice service is busy."}));

  enhance(*o, "a", jobs::msg::Progress{1, 2});  // and then the worker is gone
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.error, (std::pair<std::string, std::string>{"a", "The job stopped unexpectedly."}));
}

TEST(VoiceJobs, TheMyVoiceMeterClosesHalfASecondAfterThePanelStopsShowingIt) {
  auto host = std::make_shared<layer::SyntheticHost>();
  Opened o = open_fixture("jobs-meter", {}, host);
  EditorFrames f(o);
  auto& panel = o->panel_memory.get<panels::SampleRecorder>();
  panel.meter = panels::open_input_stream("default", *host);
  ASSERT_TRUE(panel.meter);
  // The history needs an entry, or the check that closing the meter empties it would prove
  // nothing.
  panel.level_history = {0.5f};
  // The idle time is counted from this value on the test's own clock, so the limit can be tested
  // to the millisecond: 500 ms keeps the meter, 501 ms closes it.
  panel.last_drawn_at = o.clock->now;
  o.clock->advance(500ms);
  f.frame();
  EXPECT_TRUE(panel.meter);  // 500 ms is not more than 500 ms
  o.clock->advance(1ms);
  f.frame();
  EXPECT_FALSE(panel.meter);
  EXPECT_TRUE(panel.level_history.empty());
  EXPECT_EQ(vorelle::testing::live_streams_reaching(*host, 0), 0);
}

TEST(VoiceJobs, TheMyVoiceJobAndTheStudioVoiceJob) {
  Opened o = open_fixture("jobs-my-voice");
  EditorFrames f(o);
  auto& panel = o->panel_memory.get<panels::SampleRecorder>();
  // A real file is written because a successful outcome must delete the recording from disk, not
  // just drop it from the list.
  const fs::path recorded = o->project_dir / "my-take.wav";
  { std::ofstream(recorded) << "RIFF"; }
  panel.recordings.push_back({recorded, std::nullopt, 1000, false, false});
  panel.chosen.push_back(recorded);
  panel.consent = true;
  panel.open = true;

  auto [tx, rx] = vl::channel<jobs::MyVoiceMsg>();
  panel.job.emplace(std::move(rx));
  // All four messages are handled in one frame. The second download is flagged as done and is
  // ignored, so the pair stays at 10 of 100 and does not become 99 of 100.
  tx.send(jobs::msg::Stage{1});
  tx.send(jobs::msg::Download{10, 100, true, false});
  tx.send(jobs::msg::Download{99, 100, true, true});  // not shown: done
  tx.send(jobs::msg::Fraction{0.25f});
  f.frame();
  EXPECT_EQ(panel.job_stage, 1);
  EXPECT_EQ(panel.job_download, (std::optional<std::pair<std::uint64_t, std::uint64_t>>{{10, 100}}));
  EXPECT_EQ(panel.job_progress, 0.25f);
  // The flag marks a failure: false sends the text to pending_voice and clears the panel's inputs,
  // while true puts it in step3_message. The stage stays at 1 after the job has ended.
  tx.send(jobs::msg::Outcome{false, "Your voice is ready."});
  f.frame();
  EXPECT_FALSE(panel.job);
  EXPECT_FALSE(panel.job_download);
  EXPECT_FALSE(panel.job_progress);
  EXPECT_EQ(panel.job_stage, 1);
  EXPECT_EQ(panel.pending_voice, "Your voice is ready.");
  EXPECT_FALSE(panel.consent);
  EXPECT_FALSE(panel.open);
  EXPECT_TRUE(panel.recordings.empty());
  EXPECT_TRUE(panel.chosen.empty());
  EXPECT_FALSE(fs::exists(recorded));

  {
    auto [tx2, rx2] = vl::channel<jobs::MyVoiceMsg>();
    panel.job.emplace(std::move(rx2));
    tx2.send(jobs::msg::Outcome{true, "The voice model could not be downloaded."});
  }
  f.frame();
  EXPECT_EQ(panel.step3_message, "The voice model could not be downloaded.");
  {
    auto [tx3, rx3] = vl::channel<jobs::MyVoiceMsg>();
    panel.job.emplace(std::move(rx3));
  }  // a worker gone without a word
  f.frame();
  EXPECT_FALSE(panel.job);
  EXPECT_EQ(panel.step3_message, "The job stopped unexpectedly.");

  auto [stx, srx] = vl::channel<jobs::StudioOutcome>();
  // The sender is alive and has sent nothing, so a frame must leave the job in place: an empty
  // channel is not a closed one.
  panel.studio_job.emplace(std::move(srx));
  f.frame();
  EXPECT_TRUE(panel.studio_job);
  // The outcome is an optional error text. A string is shown as the message, and an empty outcome
  // means success and clears the message left by the previous job.
  stx.send(std::string("ElevenLabs is busy."));
  f.frame();
  EXPECT_FALSE(panel.studio_job);
  EXPECT_EQ(panel.studio_message, "ElevenLabs is busy.");
  auto [stx2, srx2] = vl::channel<jobs::StudioOutcome>();
  panel.studio_job.emplace(std::move(srx2));
  stx2.send(std::nullopt);  // made: the last error goes
  f.frame();
  EXPECT_FALSE(panel.studio_job);
  EXPECT_FALSE(panel.studio_message);
}

}  // namespace
}  // namespace vorelle::editor::testing
