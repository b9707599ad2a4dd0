// Voice-over takes: the file and the item a stopped capture becomes, and the editor's takes
// recorded from the synthetic microphone over a silent playback.
#include "app/editor/panels/takes.h"
#include "app/editor/panels/voice/new_voice_over.h"
#include "support/editor_frames.h"
#include "ui/input.h"
#include "vl_json/print.h"
#include "vl_engine/audio_lanes.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
namespace layer = vl_platform::audio;
namespace vo = voice;
using namespace std::chrono_literals;
constexpr int kKeyR = 82;

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "voice-over-takes" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string run(std::vector<std::string> argv) {
  vl_platform::Command c;
  c.program = argv.front();
  c.args.assign(argv.begin() + 1, argv.end());
  auto done = vl_platform::run_to_completion(std::move(c));
  if (!done || done->exit_code != 0) return "failed";
  return done->stdout_bytes;
}

TEST(VoiceOverTakes, TheShortestKeptTakeAndTheFlags) {
  const fs::path dir = scratch("shortest");
  const auto now = std::chrono::system_clock::now();
  auto kept = panels::finish_captured({std::vector<float>(3000, 0.1f), 4, 15, 10000}, dir, now);
  ASSERT_TRUE(kept);
  const auto* take = std::get_if<panels::FinishedTake>(&*kept);
  ASSERT_TRUE(take);
  EXPECT_EQ(take->duration_ms, 300);
  EXPECT_FALSE(take->silent);
  EXPECT_FALSE(take->distorted);
  EXPECT_TRUE(fs::exists(dir / take->file_name));
  EXPECT_TRUE(take->file_name.starts_with("voiceover-") && take->file_name.ends_with(".wav")) << take->file_name;
  EXPECT_EQ(take->file_name.size(), std::string("voiceover-20260101-120000-123.wav").size());

  auto flagged = panels::finish_captured({std::vector<float>(3000, 0.1f), 3, 16, 10000}, dir, now + 1ms);
  const auto* f = std::get_if<panels::FinishedTake>(&*flagged);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->silent);
  EXPECT_TRUE(f->distorted);

  for (std::size_t n : {std::size_t{2999}, std::size_t{0}}) {  // 299.9 ms, and no sample at all
    SCOPED_TRACE(n);
    auto short_take = panels::finish_captured({std::vector<float>(n, 0.1f), 10, 0, 10000}, dir, now + 2ms);
    ASSERT_TRUE(short_take);
    EXPECT_TRUE(std::holds_alternative<panels::TooShort>(*short_take));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
}

TEST(VoiceOverTakes, FilesAtTheMicrophonesRateReadBackWithSoxiAndFfprobe) {
  for (const std::uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    const fs::path file = scratch("rate-" + std::to_string(rate)) / "take.wav";
    std::vector<float> samples(rate / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * std::sin(float(i) * 0.06f);
    ASSERT_TRUE(panels::write_take_wav(file, rate, samples));
    EXPECT_EQ(run({"soxi", "-r", file.string()}), std::to_string(rate) + "\n");
    EXPECT_EQ(run({"soxi", "-c", file.string()}), "1\n");
    EXPECT_EQ(run({"soxi", "-s", file.string()}), std::to_string(samples.size()) + "\n");
    EXPECT_EQ(run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                   "default=noprint_wrappers=1", file.string()}),
              "codec_name=pcm_s16le\nsample_rate=" + std::to_string(rate) + "\nchannels=1\n");
  }
  const fs::path folder_as_file = scratch("blocked") / "take.wav";
  fs::create_directories(folder_as_file);  // a directory where the file should go
  auto failed = panels::write_take_wav(folder_as_file, 48000, std::vector<float>(10));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "could not write " + folder_as_file.string());
}

TEST(VoiceOverTakes, TheNewItemAndItsStatusTexts) {
  const vl_project::VoiceOver a = vo::new_voice_over(1500.5, 0, "t.wav");
  const vl_project::VoiceOver b = vo::new_voice_over(1500.5, 0, "t.wav");
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.id.size(), 10u);
  vl_project::VoiceOver same_id = b;
  same_id.id = a.id;
  EXPECT_EQ(same_id, a);
  EXPECT_EQ(a.source_start_ms, 1500.5);
  EXPECT_FALSE(a.hide_recording);
  vl_json::Object scene;
  vl_project::write_voice_overs(scene, {a});
  const std::string written = vl_json::print_compact(vl_json::Value(std::move(scene)));
  EXPECT_NE(written.find(R"("source":{"type":"microphone"})"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("attachMode":"first-frame")"), std::string::npos) << written;

  EXPECT_EQ(panels::take_status({"f", 400, false, false}, "Mic"), "Added voice-over");
  EXPECT_EQ(panels::take_status({"f", 400, true, true}, "Mic"),
            "Voice-over is silent: Mic sent no voice (muted, input volume too low, or in use by a call?). Choose "
            "another microphone in Audio, or raise its input volume in the system sound settings.");
  EXPECT_EQ(panels::take_status({"f", 400, false, true}, "Mic"),
            "Added voice-over, but it is distorted: Mic was too loud and cut off the peaks. Lower its input volume "
            "in the system sound settings (or move back from it) and record again.");
}

layer::SyntheticDeviceSpec microphone(double tone_hz) {
  layer::SyntheticDeviceSpec s;
  s.name = "Desk Mic";
  s.config = {1, 44100, layer::SampleFormat::I16};
  s.tone_hz = tone_hz;
  return s;
}

Opened open_with_mic(const std::string& name, double tone_hz = 440) {
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{microphone(tone_hz)});
  return open_fixture(name, [](vl_project::Project& p) { slices_of(p, {{1000, 4000}}); }, host);
}

bool wait_for_take_samples(screen::EditorPanels& ed, std::size_t n) {
  for (int i = 0; i < 3000; ++i) {
    if (!ed.voice_over_take) return false;
    {
      std::lock_guard lock(ed.voice_over_take->capture_state->mutex);
      if (ed.voice_over_take->capture_state->buffer.captured_samples.size() >= n) return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Frames until every stopped take is on its lane (or gave its status).
void settle_takes(Opened& o, EditorFrames& f) {
  for (int i = 0; i < 600 && !o.panels->ending_takes.empty(); ++i) {
    f.frame();
    std::this_thread::sleep_for(5ms);
  }
  f.frame();
}

TEST(VoiceOverTakes, RRecordsSpaceStopsAndUndoKeepsTheFile) {
  Opened o = open_with_mic("takes-r");
  EditorFrames f(o);
  f.frame();
  o->playhead = 500;
  f.key(kKeyR);
  ASSERT_TRUE(o.panels->voice_over_take);
  EXPECT_TRUE(o->voice_over_panel_open);
  EXPECT_TRUE(o->playing);
  EXPECT_EQ(o->status->text, "Recording voice-over from System default (Desk Mic)");
  EXPECT_EQ(o.panels->voice_over_take->start_source_ms, 1500);
  {
    std::lock_guard lock(o->playback.shared()->mutex);
    EXPECT_EQ(o->playback.shared()->output_gain, 0);
  }
  f.key(kKeyR);  // a second press while recording is ignored
  ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 / 2));
  const double before = o.panels->voice_over_take->start_source_ms;
  f.key(ui::key::Space);
  ASSERT_FALSE(o.panels->voice_over_take);
  EXPECT_FALSE(o->playing);
  settle_takes(o, f);
  EXPECT_EQ(o->status->text, "Added voice-over");
  const auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 1u);
  EXPECT_EQ(vos[0].source_start_ms, before);
  EXPECT_GE(vos[0].voiceover_duration_ms, 500);
  EXPECT_EQ(o->document.selection.voice_over(), vos[0].id);
  const fs::path file = o->session.package.folder / "voiceovers" / vos[0].file_name;
  EXPECT_EQ(run({"soxi", "-r", file.string()}), "44100\n");
  {
    std::lock_guard lock(o->playback.shared()->mutex);
    EXPECT_EQ(o->playback.shared()->output_gain, 1);
  }
  o->undo();
  EXPECT_TRUE(o->project().scenes.front().voice_overs.empty());
  EXPECT_TRUE(fs::exists(file));
}

TEST(VoiceOverTakes, ASilentMicrophoneIsAddedWithAWarning) {
  Opened o = open_with_mic("takes-silent", 0);
  EditorFrames f(o);
  f.frame();
  screen::start_voice_over_take(*o, *o.panels);
  ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 / 2));
  screen::stop_voice_over_take(*o, *o.panels);
  settle_takes(o, f);
  ASSERT_EQ(o->project().scenes.front().voice_overs.size(), 1u);
  EXPECT_TRUE(o->status->text.starts_with("Voice-over is silent: System default (Desk Mic) sent no voice"))
      << o->status->text;
}

TEST(VoiceOverTakes, AtTheEndTheTakeStartsFromZeroAndStopsWithPlayback) {
  Opened o = open_with_mic("takes-end");
  EditorFrames f(o);
  f.frame();
  o->playhead = o->timeline_end();
  screen::start_voice_over_take(*o, *o.panels);
  ASSERT_TRUE(o.panels->voice_over_take);
  EXPECT_EQ(o->playhead, 0);
  EXPECT_EQ(o.panels->voice_over_take->start_source_ms, 1000);
  screen::stop_voice_over_take(*o, *o.panels);
  settle_takes(o, f);
  EXPECT_EQ(o->status->text, "Voice-over too short: discarded");
  EXPECT_TRUE(o->project().scenes.front().voice_overs.empty());

  // 600 ms before the end: playback reaches the end and the take ends with it.
  o->playhead = o->timeline_end() - 600;
  screen::start_voice_over_take(*o, *o.panels);
  ASSERT_TRUE(o.panels->voice_over_take);
  EXPECT_EQ(o->playhead, o->timeline_end() - 600);
  ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 * 4 / 10));
  f.frame();
  o.clock->advance(700ms);
  f.frame();
  f.frame();
  EXPECT_FALSE(o.panels->voice_over_take);
  settle_takes(o, f);
  EXPECT_EQ(o->project().scenes.front().voice_overs.size(), 1u);
}

// R and Space within a few milliseconds, from a microphone whose blocks come a second apart: the
// take is too short whatever its samples bring, and the frame that stops it says so, while the
// stream is still being let go of; nothing says it records any more.
TEST(VoiceOverTakes, ATakeStoppedAtOnceIsTooShortFromTheFrameThatStopsIt) {
  layer::SyntheticDeviceSpec late = microphone(440);
  late.buffer_ms = 1000;
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{late});
  Opened o = open_fixture("takes-at-once", [](vl_project::Project& p) { slices_of(p, {{0, 60000}}); }, host);
  EditorFrames f(o);
  f.frame();
  screen::start_voice_over_take(*o, *o.panels);  // R, and Space as the next key
  ASSERT_TRUE(o.panels->voice_over_take);
  screen::stop_voice_over_take(*o, *o.panels);
  EXPECT_FALSE(o.panels->voice_over_take);
  f.frame();
  ASSERT_TRUE(o->status);
  EXPECT_EQ(o->status->text, "Voice-over too short: discarded");
  settle_takes(o, f);
  EXPECT_EQ(o->status->text, "Voice-over too short: discarded");
  EXPECT_TRUE(o->project().scenes.front().voice_overs.empty());
}

// The last samples of this take come in a block a second late. The frame that stops the take
// does not wait for them: the recorder is idle at once and a second take can start; each take
// joins its lane when its samples are in, as long as it was recorded, its end the tone.
TEST(VoiceOverTakes, AStoppedTakeEndsOffTheInterfaceThread) {
  layer::SyntheticDeviceSpec late = microphone(440);
  late.buffer_ms = 1000;
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{late});
  Opened o = open_fixture("takes-late-block", [](vl_project::Project& p) { slices_of(p, {{0, 60000}}); }, host);
  EditorFrames f(o);
  f.frame();
  f.key(kKeyR);
  ASSERT_TRUE(o.panels->voice_over_take);
  const auto take_from = *o.panels->voice_over_take->capture_state->buffer.take_from;
  ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 * 9 / 10));  // the first block is in

  using steady = std::chrono::steady_clock;
  const auto before_stop = steady::now();
  f.key(ui::key::Space);  // the next block is due in about a second
  const auto after_stop = steady::now();
  const auto frame_ms = std::chrono::duration<double, std::milli>(after_stop - before_stop).count();
  RecordProperty("stop_frame_ms", std::to_string(frame_ms));
  EXPECT_FALSE(o.panels->voice_over_take);
  EXPECT_TRUE(o->project().scenes.front().voice_overs.empty()) << "the frame waited " << frame_ms << " ms";
  EXPECT_TRUE(f.has("voice-over record"));  // drawn idle

  // A second take while the first ends; the idle recorder's meter, opened a moment ago on the
  // same device, is let go of without waiting for its first block.
  ASSERT_TRUE(o.panels->voice_over_meter);
  const auto before_second = steady::now();
  f.key(kKeyR);
  ASSERT_TRUE(o.panels->voice_over_take);
  const auto second_from = *o.panels->voice_over_take->capture_state->buffer.take_from;
  EXPECT_LT(second_from - before_second, 500ms) << "the take started after the meter's block came";
  settle_takes(o, f);
  auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 1u);
  EXPECT_EQ(o->status->text, "Added voice-over");
  const auto ms_since_start = [&](steady::time_point t) { return std::chrono::duration<double, std::milli>(t - take_from).count(); };
  EXPECT_GE(vos[0].voiceover_duration_ms, ms_since_start(before_stop) - 10);
  EXPECT_LE(vos[0].voiceover_duration_ms, ms_since_start(after_stop) + 10);
  // The last 50 ms are the late block's tone, not silence put in its place.
  const fs::path first = o->session.package.folder / "voiceovers" / vos[0].file_name;
  const std::string tail = run({"sox", first.string(), "-t", "dat", "-", "trim", "-0.05"});
  float peak = 0;
  std::istringstream lines(tail);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(";")) continue;
    std::istringstream fields(line);
    double t = 0, v = 0;
    if (fields >> t >> v) peak = std::max(peak, std::abs(float(v)));
  }
  EXPECT_GT(peak, 0.4f) << tail.substr(0, 200);

  ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 * 9 / 10));
  screen::stop_voice_over_take(*o, *o.panels);
  screen::ended_takes_step(*o, *o.panels, true);  // as the editor is left
  EXPECT_TRUE(o.panels->ending_takes.empty());
  EXPECT_EQ(vos.size(), 2u);
}
// R, Space, R again at once, Space: each take stops with the playhead where it ends, so the next
// starts at the last one's end and both share a lane. The test's playhead follows the time the
// take ran, read a moment before Space as a frame reads it.
TEST(VoiceOverTakes, BackToBackTakesFollowOnOneLane) {
  auto host = std::make_shared<layer::SyntheticHost>(std::vector{microphone(440)});
  Opened o = open_fixture("takes-back-to-back", [](vl_project::Project& p) { slices_of(p, {{0, 60000}}); }, host);
  EditorFrames f(o);
  f.frame();
  o->playhead = 1000;
  for (int take = 0; take < 2; ++take) {
    f.key(kKeyR);
    ASSERT_TRUE(o.panels->voice_over_take);
    const auto from = *o.panels->voice_over_take->capture_state->buffer.take_from;
    ASSERT_TRUE(wait_for_take_samples(*o.panels, 44100 * 4 / 10));
    o.clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from));
    f.frame();
    f.key(ui::key::Space);
    ASSERT_FALSE(o.panels->voice_over_take);
  }
  settle_takes(o, f);
  const vl_project::Scene& scene = o->project().scenes.front();
  ASSERT_EQ(scene.voice_overs.size(), 2u);
  const auto spans = vl_engine::lanes::voice_over_spans(scene, o->session.segments);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].output_start_ms, 1000);
  EXPECT_NEAR(spans[1].output_start_ms, spans[0].output_end_ms, 0.01);
  EXPECT_EQ(spans[0].layer, spans[1].layer) << "the second take overlaps the first by "
                                            << spans[0].output_end_ms - spans[1].output_start_ms << " ms";
  EXPECT_NEAR(o->playhead, spans[1].output_end_ms, 0.01);
}


TEST(VoiceOverTakes, NoMicrophoneReportsAndChangesNothing) {
  auto host = std::make_shared<layer::SyntheticHost>(std::vector<layer::SyntheticDeviceSpec>{});
  Opened o = open_fixture("takes-none", {}, host);
  screen::start_voice_over_take(*o, *o.panels);
  EXPECT_FALSE(o.panels->voice_over_take);
  EXPECT_FALSE(o->playing);
  EXPECT_EQ(o->status->text, "Could not start the microphone: no microphone found");
}

}  // namespace
}  // namespace vorelle::editor::testing
