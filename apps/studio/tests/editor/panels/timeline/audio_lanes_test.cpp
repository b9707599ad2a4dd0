// The voice-over and music lanes: source keys, the lengths and looks taken from the project, the
// waveform caches per load generation, dB bars, music repeating over its file, fade ramps, label
// widths and the mark of a take whose file is missing.
#include "app/editor/editor.h"
#include "app/editor/panels/timeline/audio_lanes.h"
#include "app/editor/panels/timeline/audio_placement_of.h"
#include "support/audio_items.h"
#include "support/timeline_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace vorelle::timeline {
namespace {

using editor::testing::slices_of;
using testing::music;
using testing::kAudioBlockTop;
using testing::kAudioCanvas;
using testing::voice_over;
using vl_project::Project;

class AudioLanes : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};


void with_music(Project& p, std::vector<vl_project::MusicClip> parts) {
  p.config.audio.background_audio_file_name = "music.m4a";
  p.config.audio.background_audio_volume = 0.5;
  vl_project::tracks::write_music_clips(p.scenes.front(), parts);
}

// The take's file put into the package, and the takes loaded again.
void put_take(testing::TimelineFrames& f, const std::string& file_name) {
  std::filesystem::create_directories(f.ed->project_dir / "voiceovers");
  std::filesystem::copy_file(vl_session::testing::media().tone, f.ed->project_dir / "voiceovers" / file_name);
  f.ed->playback.load_project(f.ed->session);
}

std::vector<ui::shape::Line> ramps(const ui::RecordingPainter& rec) {
  const ui::Rgba ramp = ui::scaled(widgets::theme::ACTIVE_PALETTE.read().colors[5], 0.7f);
  std::vector<ui::shape::Line> out;
  for (const auto& l : rec.all<ui::shape::Line>())
    if (l.color == ramp && l.width == 1.5f && l.a.x != l.b.x) out.push_back(l);
  return out;
}

TEST_F(AudioLanes, EntriesTakeKeysLengthsVolumesAndFadesFromTheProject) {
  EXPECT_EQ(voice_over_source_key("take.wav", 6), "take.wav@6.0dB");
  EXPECT_EQ(voice_over_source_key("take.wav", 0), "take.wav");
  testing::TimelineFrames f("audio-lanes-entries", [](Project& p) {
    slices_of(p, {{0, 10000}});
    auto boosted = voice_over("b", 4000, 1500, 1);
    boosted.boost_db = 6;
    boosted.file_offset_ms = 300;
    p.scenes.front().voice_overs = {voice_over("a", 0, 2000), boosted};
    // Touching parts: no fade at the shared edge.
    with_music(p, {music("m1", 0, 5000, 2), music("m2", 5000, 5000, 2)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  const AudioPlacement& placed = audio_placement(f.state, f.ed->view());
  ASSERT_EQ(placed.entries.size(), 4u);
  const AudioLaneEntry& b = placed.entries[1];
  EXPECT_EQ(b.key, (vl_engine::lanes::LaneKey{vl_engine::lanes::LaneKind::VoiceOver, "b"}));
  EXPECT_EQ(b.source_key, "take.wav@6.0dB");
  EXPECT_EQ(b.file_length_ms, 1800);  // not decoded: the offset and the length on the timeline
  const AudioLaneEntry &m1 = placed.entries[2], &m2 = placed.entries[3];
  EXPECT_EQ(m1.key, (vl_engine::lanes::LaneKey{vl_engine::lanes::LaneKind::Music, "m1"}));
  EXPECT_EQ(m1.volume, 0.5);
  EXPECT_EQ(m1.fades, (std::pair<double, double>{1000, 0}));
  EXPECT_EQ(m2.fades, (std::pair<double, double>{0, 1000}));
  EXPECT_EQ(audio_lane_label(m1), "Music \u00B7 " + m1.title + " \u00B7 50%");
  // One ramp per part: the touching edges have none.
  EXPECT_EQ(ramps(f.painted()).size(), 2u);
}

TEST_F(AudioLanes, WaveformCachesAreEmptiedOnANewLoadGeneration) {
  TimelineState st;
  follow_load_generation(st, 3);
  st.voice_over_peaks["take.wav"] = {0.5f};
  st.music_peaks["m.mp3"] = {{0.5f}, 1000};
  follow_load_generation(st, 3);
  EXPECT_EQ(st.voice_over_peaks.size(), 1u);
  follow_load_generation(st, 4);
  EXPECT_TRUE(st.voice_over_peaks.empty());
  EXPECT_TRUE(st.music_peaks.empty());
  EXPECT_EQ(st.peaks_generation, 4u);
}

TEST_F(AudioLanes, BarsShowDecibelsAndMusicRepeatsOverItsFile) {
  EXPECT_FLOAT_EQ(db_bar(1, 13), 13);
  EXPECT_FLOAT_EQ(db_bar(0.1, 13), 0.6f * 13);  // -20 dB
  EXPECT_FLOAT_EQ(db_bar(0, 13), 0.04f * 13);   // silence keeps 4 %
  EXPECT_EQ(music_file_position(2500, 1000), 500);
  EXPECT_EQ(music_file_position(-200, 1000), 800);

  // A muted voice-over keeps the outline: every bar 4 % of the half height.
  testing::TimelineFrames f("audio-lanes-muted", [](Project& p) {
    slices_of(p, {{0, 10000}});
    auto v = voice_over("a", 1000, 3000);
    v.is_disabled = true;
    p.scenes.front().voice_overs = {v};
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  put_take(f, "take.wav");  // a take without its file is drawn as missing
  f.state.peaks_generation = f.ed->playback.load_generation();
  f.state.voice_over_peaks["take.wav"] = std::vector<float>(2000, 0.8f);
  const auto rec = f.painted();
  int bars = 0;
  for (const auto& l : rec.all<ui::shape::Line>()) {
    if (l.a.x != l.b.x || l.a.x < f.x(1000) || l.a.x > f.x(4000) || l.a.y < kAudioBlockTop) continue;
    ++bars;
    EXPECT_NEAR(l.b.y - l.a.y, 2 * 0.52f, 0.01f);
  }
  EXPECT_GT(bars, 50);
  const auto labels = rec.all<ui::shape::Text>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const auto& t) { return t.text == "Voice-over \u00B7 muted"; }));
}

TEST_F(AudioLanes, AFadeOutPastTheTimelineEndIsNotDrawnAndLabelsNeedNinetyOnePixels) {
  testing::TimelineFrames f("audio-lanes-end", [](Project& p) {
    slices_of(p, {{0, 10000}});
    p.scenes.front().voice_overs = {voice_over("n90", 0, 930), voice_over("n91", 2000, 940)};
    with_music(p, {music("late", 6000, 6000)});  // ends 2 s past the timeline
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  f.state.px_per_s = 100;
  f.state.scroll = 0;
  const auto rec = f.painted();
  const auto r = ramps(rec);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_GT(r.front().a.y, r.front().b.y);  // the fade in, rising from the bottom left
  const auto labels = rec.all<ui::shape::Text>();
  const auto labelled_at = [&](double t) {
    return std::any_of(labels.begin(), labels.end(), [&](const auto& s) {
      return s.text.starts_with("Voice-over") && std::abs(s.at.x - (f.x(t) + 1.5f + 10)) < 0.01f;
    });
  };
  EXPECT_FALSE(labelled_at(0));
  EXPECT_TRUE(labelled_at(2000));
}

// A take whose file is gone keeps its place, drawn in the danger colour with stripes across it
// and "file missing" in its label; the take beside it, whose file is there, is drawn as ever.
TEST_F(AudioLanes, ATakeWhoseFileIsMissingIsMarkedOnItsLane) {
  testing::TimelineFrames f("audio-lanes-missing", [](Project& p) {
    slices_of(p, {{0, 10000}});
    p.scenes.front().voice_overs = {voice_over("lost", 0, 3000, 0, "lost.wav"), voice_over("kept", 5000, 3000, 0, "kept.m4a")};
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  put_take(f, "kept.m4a");
  const auto rec = f.painted();
  const ui::Rgba danger = widgets::theme::ACTIVE_PALETTE.read().colors[widgets::theme::role::Danger];
  const auto labels = rec.all<ui::shape::Text>();
  const auto label_at = [&](double t) -> std::string {
    for (const auto& s : labels)
      if (s.text.starts_with("Voice-over") && std::abs(s.at.x - (f.x(t) + 1.5f + 10)) < 0.01f) return s.text;
    return "";
  };
  EXPECT_EQ(label_at(0), "Voice-over \u00B7 file missing");
  EXPECT_EQ(label_at(5000), "Voice-over \u00B7 100%");
  // The bodies' fills: the lost take's in the danger colour, the kept one's in the lane's own.
  const auto filled_at = [&](double t, ui::Rgba c) {
    const auto fills = rec.all<ui::shape::FillRect>();
    return std::any_of(fills.begin(), fills.end(), [&](const auto& r) {
      return r.color == ui::scaled(c, 0.26f) && std::abs(r.rect.min.x - (f.x(t) + 1.5f)) < 0.01f && r.rect.min.y >= kAudioBlockTop;
    });
  };
  const ui::Rgba voice = widgets::theme::ACTIVE_PALETTE.read().colors[widgets::theme::role::Success];
  EXPECT_TRUE(filled_at(0, danger));
  EXPECT_TRUE(filled_at(5000, voice));
  EXPECT_FALSE(filled_at(5000, danger));
  // Stripes rising left to right, every one inside the lost take's body, none over the kept one.
  std::size_t stripes = 0;
  for (const auto& l : rec.all<ui::shape::Line>()) {
    if (l.color != ui::scaled(danger, 0.45f)) continue;
    ++stripes;
    EXPECT_LT(l.b.y, l.a.y);
    EXPECT_GE(std::min(l.a.x, l.b.x), f.x(0) + 1.5f);
    EXPECT_LE(std::max(l.a.x, l.b.x), f.x(3000) - 1.5f);
  }
  EXPECT_GT(stripes, 5u);
}

TEST_F(AudioLanes, ATakeIsReadFromTheVoiceOverFolderWhateverItsNameSays) {
  // The name leads out of the folder; only its last part is looked for, in the folder.
  testing::TimelineFrames f("audio-lanes-take-path", [](Project& p) {
    slices_of(p, {{0, 4000}});
    p.scenes.front().voice_overs = {voice_over("a", 0, 2000, 0, "sub/../../take.m4a")};
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  std::filesystem::create_directories(f.ed->project_dir / "voiceovers");
  std::filesystem::copy_file(vl_session::testing::media().tone, f.ed->project_dir / "voiceovers" / "take.m4a");
  for (int i = 0; i < 1500 && f.state.voice_over_peaks.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.frames.frame();
  }
  ASSERT_EQ(f.state.voice_over_peaks.size(), 1u);
  EXPECT_EQ(f.state.voice_over_peaks.begin()->first, "sub/../../take.m4a");
  EXPECT_EQ(f.state.voice_over_peaks.begin()->second.size(), 2000u);
}

}  // namespace
}  // namespace vorelle::timeline
