// Starting the captions transcription and taking in its messages: the language given to the
// job, one job at a time, a scripted job over a fixture package, and a job that stops without
// its outcome.
#include "app/jobs/start_job.h"
#include "support/editor_frames.h"
#include "support/scripted_transcription.h"
#include "vl_project/transcript_files.h"

#include <gtest/gtest.h>

#include <future>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
namespace tr = vl_transcribe;
using namespace std::chrono_literals;

TEST(TranscriptionStart, TheLanguageGivenToTheJob) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"  EN ", "en"}, {"   ", std::nullopt}, {"", std::nullopt}, {"De", "de"}, {"\tfr\n", "fr"}};
  for (const auto& [typed, given] : cases) {
    SCOPED_TRACE(std::string(typed));
    EXPECT_EQ(jobs::job_language(typed), given);
  }
}

TEST(TranscriptionStart, AScriptedJobEndsWithItsWordCountAndOnlyOneRunsAtATime) {
  Opened o = open_with_recorded_take("transcribe-scripted");
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  auto recognizer = std::make_shared<ScriptedRecognizer>();
  std::promise<void> release;
  job.services = scripted(recognizer, release.get_future().share());
  job.language = "  EN ";
  job.result = jobs::JobOutcome{std::uint64_t{7}};  // the last job's words
  jobs::start_job(job, o->project_dir);
  ASSERT_TRUE(job.running());
  EXPECT_FALSE(job.result);  // the old count is gone while the new job runs
  jobs::start_job(job, o->project_dir);  // ignored: the first one goes on
  release.set_value();
  EditorFrames f(o);
  ASSERT_TRUE(run_until_transcribed(f, *o));
  ASSERT_TRUE(job.result);
  EXPECT_EQ(*job.result, jobs::JobOutcome{std::uint64_t{2}});
  EXPECT_FALSE(job.cancel);
  EXPECT_EQ(recognizer->languages, (std::vector<std::optional<std::string>>{"en"}));  // one job ran
  EXPECT_TRUE(fs::exists(o->project_dir / "transcripts" / "voice-over-take.json"));
  // The captions were computed again from what the job wrote.
  EXPECT_EQ(o->session.captions.words.size(), 2u);
}

TEST(TranscriptionStart, EachProgressMessageRecomputesTheCaptions) {
  Opened o = open_with_recorded_take("transcribe-progress");
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  auto [tx, rx] = vl::channel<tr::TranscribeMsg>();
  job.receiver.emplace(std::move(rx));
  EditorFrames f(o);
  f.frame();
  EXPECT_TRUE(o->session.captions.words.empty());
  // The worker writes a transcript, then reports: the next frame shows its words.
  vl_project::Generator g;
  g.type = "whisper";
  vl_project::TranscriptItem word;
  word.end_ms = 400;
  word.text = "Hi";
  ASSERT_TRUE(vl_project::write_transcript_file(o->project_dir, vl_project::new_voice_over_transcript("take.wav", g, {word})));
  tx.send(tr::Transcribing{40, 0, 1});
  o->preview_rendered_at = o->playhead;
  f.frame();
  EXPECT_EQ(o->session.captions.words.size(), 1u);
  EXPECT_EQ(job.progress, (std::optional<tr::TranscribeProgress>{tr::Transcribing{40, 0, 1}}));
  EXPECT_TRUE(job.running());
  tx.send(tr::Finished{std::string("cancelled")});
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.result, (std::optional<jobs::JobOutcome>{std::string("cancelled")}));
}

TEST(TranscriptionStart, AWorkerThatStopsWithoutItsOutcomeEndsTheJob) {
  Opened o = open_fixture("transcribe-closed");
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  {
    auto [tx, rx] = vl::channel<tr::TranscribeMsg>();
    job.receiver.emplace(std::move(rx));
    tx.send(tr::Downloading{10, 100});
  }  // the sender is gone
  EditorFrames f(o);
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.result, (std::optional<jobs::JobOutcome>{std::string("The job stopped unexpectedly.")}));
}

}  // namespace
}  // namespace vorelle::editor::testing
