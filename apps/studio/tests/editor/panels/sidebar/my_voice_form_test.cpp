// The My voice form over a fixture editor: the rows it offers, the total and what is still
// missing, the minute's limit on a take, and the buttons the total and the consent unlock.
#include "support/my_voice_frames.h"

#include "vl_project/takes.h"
#include "vl_session/assets/track_names.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorelle::voice::form_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using MyVoiceForm = testing::MyVoiceFrames;

// Fills only what the form's rows are built from: the file, its length and the source that tells a
// microphone take from a generated one.
vl_project::VoiceOver take_of(std::string id, std::string file, double ms, vl_json::Object source) {
  vl_project::VoiceOver v;
  v.id = std::move(id);
  v.file_name = std::move(file);
  v.voiceover_duration_ms = ms;
  v.source = vl_json::Value(std::move(source));
  return v;
}
// Turns pairs of strings into a JSON object. The values are strings only, which is enough for the
// source members used here.
vl_json::Object source_of(std::initializer_list<std::pair<const char*, const char*>> members) {
  vl_json::Object o;
  for (const auto& [k, v] : members) o.insert(k, vl_json::Value(v));
  return o;
}

TEST_F(MyVoiceForm, RowsListTheRecordingsThenTheProjectsOwnTakesOnce) {
  const fs::path package = "/pkg";
  panels::SampleRecorder& r = form();
  // The last two flags mark a silent and a too loud recording, which the labels below spell out.
  // The third file lies in the package's own folder and is also a take of the project.
  r.recordings = {{"/cache/a.wav", std::nullopt, 4000, false, false},
                  {"/cache/b.wav", "mine.m4a", 3000, true, false},
                  {package / "voiceovers" / "twice.wav", std::nullopt, 2000, false, true}};
  vl_project::Project project;
  project.scenes.emplace_back();
  auto& vos = project.scenes.front().voice_overs;
  // Five takes give two further rows. Take 2 was generated and is no voice sample, take 3 stands
  // for its unenhanced original, take 4 is already listed as a recording, and take 5 repeats the
  // file of take 1.
  vos.push_back(take_of("1", "voiceover-1.wav", 1500, source_of({{"type", "microphone"}})));
  vos.push_back(take_of("2", "read.wav", 9000, source_of({{"type", "kokoro"}, {"voiceId", "af_heart"}, {"text", "Hi"}})));
  vos.push_back(take_of("3", "voiceover-3-enhanced.wav", 2500,
                        source_of({{"type", "microphone"}, {"vlEnhanced", "clean"}, {"vlOriginal", "voiceover-3.wav"}})));
  vos.push_back(take_of("4", "twice.wav", 2000, source_of({{"type", "microphone"}})));
  vos.push_back(take_of("5", "voiceover-1.wav", 1500, source_of({{"type", "microphone"}})));

  // The stored 2500 ms belongs to the enhanced file, so the original's length is asked for and
  // 2600 is used. Where the lookup has no answer, as for voiceover-1.wav, the take's own 1500
  // stands.
  const auto rows = sidebar::form_rows(r, project, package, [](const std::string& file) -> std::optional<double> {
    if (file == "voiceover-3.wav") return 2600.0;  // decoded by the engine
    return std::nullopt;
  });
  struct Want {
    fs::path path;
    std::string label;
    double ms;
    bool disposable;
  };
  // Unnamed recordings are numbered by their place in the list, so the third is "Recording 3"
  // although the second carries a name. Only the form's own recordings may be thrown away, never
  // the project's takes.
  const Want want[] = {
      {"/cache/a.wav", "Recording 1", 4000, true},
      {"/cache/b.wav", "mine.m4a \u00b7 silent", 3000, true},
      {package / "voiceovers" / "twice.wav", "Recording 3 \u00b7 too loud", 2000, true},
      {package / "voiceovers" / "voiceover-1.wav", "Voice-over " + vl_session::assets::track_title_of_file("voiceover-1.wav"), 1500, false},
      {package / "voiceovers" / "voiceover-3.wav", "Voice-over " + vl_session::assets::track_title_of_file("voiceover-3.wav"), 2600, false},
  };
  // This has to stop the test on a mismatch, because the loop below indexes `want` by the rows.
  ASSERT_EQ(rows.size(), std::size(want));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].path, want[i].path);
    EXPECT_EQ(rows[i].label, want[i].label);
    EXPECT_EQ(rows[i].duration_ms, want[i].ms);
    EXPECT_EQ(rows[i].disposable, want[i].disposable);
  }
  // The chosen paths are looked up in the rows and their lengths added: 4000 + 2600 = 6600.
  EXPECT_EQ(sidebar::chosen_total(rows, {"/cache/a.wav", package / "voiceovers" / "voiceover-3.wav"}), 6600);
}

TEST_F(MyVoiceForm, TheTotalUnlocksMakingTheVoice) {
  struct Case {
    double total;
    std::string hint, missing;
  };
  // Both limits include their own value: 10000 is enough and 20000 is plenty. At 9200 the missing
  // 800 ms are rounded up to one whole second, so the hint never asks for 0 more.
  const Case cases[] = {
      {0, "About 20 seconds of your voice sounds best; at least 10 seconds.",
       "Record at least 10 seconds (step 1), and tick \"This is my own voice\""},
      {9200, "0:09.20 of at least 0:10", "Record 1 more seconds (step 1), and tick \"This is my own voice\""},
      {10000, "0:10.00: enough, 20 seconds sounds better", "Tick \"This is my own voice\""},
      {20000, "0:20.00: plenty", "Tick \"This is my own voice\""},
  };
  draw_form();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    EXPECT_EQ(sidebar::total_hint(c.total), c.hint);
    EXPECT_EQ(sidebar::missing_steps(c.total, false, false), c.missing);
    // Drawn with one recording of that length, chosen.
    form().recordings = {{root_ / ("take-" + std::to_string(int(c.total)) + ".wav"), std::nullopt,
                          std::max(c.total, 1000.0), false, false}};
    // For a total of 0 the recording stays listed but is not chosen, so the total counts chosen
    // recordings only.
    form().chosen.clear();
    if (c.total > 0) form().chosen.push_back(form().recordings.back().path);
    form().consent = false;
    f.frame();
    EXPECT_TRUE(shows(c.hint));
    EXPECT_TRUE(shows(c.missing + " to make your voice."));
    click("my voice consent");
    EXPECT_TRUE(form().consent);
    // From 10 seconds on, consent is the last step, so nothing is missing and the sentence must be
    // gone. Below that the recording step remains even with consent given.
    EXPECT_EQ(shows(sidebar::missing_steps(c.total, false, true) + " to make your voice."), c.total < 10000);
    click("my voice make");
    EXPECT_EQ(form().job.has_value(), c.total >= 10000) << "the button is enabled from 10 seconds with consent";
    // A job left from this case would keep the form busy and spoil the next one.
    form().job.reset();
  }
  // A running take comes before everything else: 12 seconds and consent are both there, yet
  // stopping is the only step named.
  EXPECT_EQ(sidebar::missing_steps(12000, true, true), "Stop the recording");
}

TEST_F(MyVoiceForm, ATakeStopsByItselfAtOneMinuteAndIsChosen) {
  form().open = true;
  draw_form();
  f.frame();
  click("my voice record");
  ASSERT_TRUE(form().take) << form().step1_message.value_or("");
  EXPECT_FALSE(form().meter) << "the take replaces the meter";
  EXPECT_TRUE(shows("Talk normally, then press Stop at the end."));
  // The synthetic microphone sends its tone in real time: half a second of it, however loaded.
  const auto held = [&] {
    // The samples are appended on another thread, so their count is read under the capture's own
    // lock.
    std::lock_guard lock(form().take->capture_state->mutex);
    return form().take->capture_state->buffer.captured_samples.size();
  };
  // The wait is bounded at 3000 rounds of 10 ms, about 30 seconds. Half the sample rate is the
  // number of samples in half a second.
  for (int i = 0; i < 3000 && held() < form().take->sample_rate / 2; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_GE(held(), form().take->sample_rate / 2);
  // The limit follows the editor's clock, which is moved by hand, while the samples arrive in real
  // time. 59,999 ms leaves the take running and one more makes the full 60,000.
  o.clock->advance(59'999ms);
  f.frame();
  ASSERT_TRUE(form().take) << "not before the minute";
  o.clock->advance(1ms);
  // No click is needed: drawing the frame is what notices the limit and ends the take.
  f.frame();
  EXPECT_FALSE(form().take);
  EXPECT_TRUE(has("my voice record"));
  form().take_saved(true);  // the editor's frame takes the take once it is finished off the interface thread
  ASSERT_EQ(form().recordings.size(), 1u);
  EXPECT_FALSE(form().recordings[0].silent);
  EXPECT_EQ(form().chosen, std::vector<fs::path>{form().recordings[0].path});
  EXPECT_TRUE(fs::exists(form().recordings[0].path));
  // Saving the take does not open the meter by itself; the next frame does.
  f.frame();
  EXPECT_TRUE(form().meter) << "the meter opens again on the default device";
  EXPECT_EQ(form().meter->key, "default");

  // Thrown away: gone from the lists and the disk.
  const fs::path file = form().recordings[0].path;
  // The path was copied first, because this click removes the entry it came from.
  click("my voice throw Recording 1");
  EXPECT_TRUE(form().recordings.empty());
  EXPECT_TRUE(form().chosen.empty());
  EXPECT_FALSE(fs::exists(file));
  // Closing the form also lets go of the meter.
  click("my voice cancel");
  EXPECT_FALSE(form().open);
  EXPECT_FALSE(form().meter);
}

}  // namespace
}  // namespace vorelle::voice::form_tests
