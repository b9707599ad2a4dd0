// The audio block's rows and the detached recorded-audio clips: row labels and the drop zone,
// which clips and waveforms are drawn, labels and trim handles by width, selection, and a drag
// into the drop zone in headless frames.
#include "app/editor/editor.h"
#include "app/editor/panels/timeline/audio_rows.h"
#include "support/audio_items.h"
#include "support/timeline_frames.h"
#include "ui/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vorelle::timeline {
namespace {

using editor::testing::slices_of;
using testing::audio_clip;
using testing::kAudioBlockTop;
using testing::kAudioCanvas;
using testing::voice_over;
using vl_project::Project;

// Each test opens its own editor; the fixture only adds the teardown, which releases the shared
// test GPU's current context so that none stays current into the next test.
class AudioRows : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};


// Keeps paint order and whole strings. Since has() compares for equality, "Audio" does not match
// "System audio" or a label with a speed after it.
std::vector<std::string> texts(const ui::RecordingPainter& rec) {
  std::vector<std::string> out;
  for (const auto& t : rec.all<ui::shape::Text>()) out.push_back(t.text);
  return out;
}
bool has(const std::vector<std::string>& all, const std::string& s) {
  return std::find(all.begin(), all.end(), s) != all.end();
}

// The recording's microphone (and system audio) as the session has them; the project placed again.
void with_recorded(editor::Editor& ed, bool system_audio = false) {
  // Both kinds of track get the same tone file, so a test can tell them apart by kind or label but
  // not by their peaks. The lists are replaced, and project_changed() has to follow for the clips
  // to be drawn.
  ed.session.media.microphone_files = {vl_session::testing::media().tone};
  if (system_audio) ed.session.media.system_audio_files = {vl_session::testing::media().tone};
  ed.project_changed();
}

// 100 px a second from x 12: clip widths are exact.
void at_100_px(testing::TimelineFrames& f) {
  // With the scroll at 0, a time of t ms lies at x = 12 + t / 10, so 1000 ms is at 112. Both
  // values are needed: a leftover scroll would shift every x.
  f.state.px_per_s = 100;
  f.state.scroll = 0;
}

TEST_F(AudioRows, RowLabelsOnlyWithSeveralRowsAndClipsOnlyWhenDetachedWithRecordedTracks) {
  testing::TimelineFrames f("audio-rows-labels", [](Project& p) {
    slices_of(p, {{0, 10000}});
    // Three items on two layers: labels count rows, not items, so L1 and L2 are expected and L3 is
    // not.
    p.scenes.front().voice_overs = {voice_over("a", 0, 2000, 0), voice_over("b", 3000, 2000, 1),
                                    voice_over("c", 6000, 2000, 1)};
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  auto shown = texts(f.painted());
  EXPECT_TRUE(has(shown, "L1"));
  EXPECT_TRUE(has(shown, "L2"));
  EXPECT_FALSE(has(shown, "L3"));
  EXPECT_FALSE(has(shown, "Audio"));
  // A click on a row where no item lies seeks.
  f.click({f.x(9000), kAudioBlockTop + 20});
  EXPECT_NEAR(f.ed->playhead, 9000, 20);

  // One row: no label.
  f.ed->project().scenes.front().voice_overs.resize(1);
  // The scene was edited in place rather than through an editor command, so the change has to be
  // announced by hand before the next frame is painted.
  f.ed->project_changed();
  EXPECT_FALSE(has(texts(f.painted()), "L1"));

  // Detached without recorded tracks: no clips; with them: the clips.
  vl_project::tracks::write_audio_clips(f.ed->project().scenes.front(),
                                        std::vector{audio_clip("m1", 4000, 3000)});
  f.ed->project_changed();
  EXPECT_FALSE(has(texts(f.painted()), "Audio"));
  with_recorded(*f.ed);
  EXPECT_TRUE(has(texts(f.painted()), "Audio"));
}

TEST_F(AudioRows, LabelsSayMutedAndTheSpeed) {
  // A muted clip shows "Muted" in place of its track name. Whole speeds print without decimals,
  // and a speed within rounding of 1, as in the last case, gets no suffix.
  EXPECT_EQ(audio_clip_label(true, false, 2), "Muted \u00B7 2\u00D7");
  EXPECT_EQ(audio_clip_label(false, false, 1.5), "Audio \u00B7 1.5\u00D7");
  EXPECT_EQ(audio_clip_label(false, true, 1.0000001), "System audio");
}

TEST_F(AudioRows, WaveformsOnlyForTheCachedKindAndUnmutedClips) {
  testing::TimelineFrames f("audio-rows-waves", [](Project& p) {
    slices_of(p, {{0, 10000}});
    auto muted = audio_clip("muted", 3000, 2000);
    // Three clips, one for each case: a plain microphone clip at 0-2000, a muted one at 3000-5000
    // and system audio at 6000-8000. Only the first may show bars.
    muted.muted = true;
    vl_project::tracks::write_audio_clips(
        p.scenes.front(),
        std::vector{audio_clip("mic", 0, 2000), muted,
                    audio_clip("sys", 6000, 2000, 0, vl_project::AudioClipTrack::SystemAudio)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  with_recorded(*f.ed, true);
  const auto& repaint = f.frames.context().repaint_signal();
  // Throws away a deadline left from setting up, so that the first check in the loop sees only
  // what the next frame asks for.
  repaint->take_deadline();
  f.frames.frame();
  // The recorded peaks are the microphone's once the decode is in; until then every frame asks
  // for another, since nothing else wakes an idle editor when the worker is done.
  for (int i = 0; i < 1500 && !f.state.recorded_peaks; ++i) {
    ASSERT_TRUE(repaint->take_deadline()) << "frame " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.frames.frame();
  }
  ASSERT_TRUE(f.state.recorded_peaks);
  EXPECT_EQ(f.state.recorded_peaks->kind, 0);
  // The frame that first draws the peaks is followed by one more; that one asks for none.
  repaint->take_deadline();
  f.frames.frame();
  repaint->take_deadline();
  f.frames.frame();
  EXPECT_FALSE(repaint->take_deadline()) << "an idle frame after the decode asks for none";
  const auto rec = f.painted();
  const auto bars_within = [&](double from, double to) {
    return std::count_if(rec.shapes.begin(), rec.shapes.end(), [&](const ui::Shape& s) {
      const auto* l = std::get_if<ui::shape::Line>(&s);
      return l && l->width == 1.5f && l->a.x == l->b.x && l->a.x > f.x(from) && l->a.x < f.x(to) &&
             l->a.y > kAudioBlockTop && l->b.y < kAudioBlockTop + 44;
    });
  };
  EXPECT_GT(bars_within(0, 2000), 20);
  // Muted, so no bars although the microphone peaks are there. The system audio clip has none
  // because the cached peaks are the microphone's. The labels checked below show that both clips
  // are still drawn.
  EXPECT_EQ(bars_within(3000, 5000), 0);
  EXPECT_EQ(bars_within(6000, 8000), 0);
  EXPECT_TRUE(has(texts(rec), "Muted"));
  EXPECT_TRUE(has(texts(rec), "System audio"));
}

TEST_F(AudioRows, LabelsFromSeventyOnePixelsAndHandlesFromNineteen) {
  // At 100 px a second a clip of d ms is d / 10 - 3 px wide.
  testing::TimelineFrames f("audio-rows-widths", [](Project& p) {
    slices_of(p, {{0, 10000}});
    // The four lengths give widths on either side of the two limits: 730 ms is 70 px, 740 is 71,
    // 210 is 18 and 220 is 19.
    vl_project::tracks::write_audio_clips(
        p.scenes.front(), std::vector{audio_clip("w70", 0, 730), audio_clip("w71", 1000, 740),
                                      audio_clip("w18", 3000, 210), audio_clip("w19", 4000, 220)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  with_recorded(*f.ed);
  at_100_px(f);
  const auto rec = f.painted();
  const auto labels = rec.all<ui::shape::Text>();
  const auto labelled_at = [&](double t) {
    // A label starts 8 px inside its clip, and the clip itself is inset by 1.5 px on each side,
    // which is where the 3 px in the width formula go. Matching on x tells the equal "Audio" texts
    // apart.
    return std::any_of(labels.begin(), labels.end(), [&](const auto& s) {
      return s.text == "Audio" && std::abs(s.at.x - (f.x(t) + 1.5f + 8)) < 0.01f;
    });
  };
  EXPECT_FALSE(labelled_at(0));
  EXPECT_TRUE(labelled_at(1000));

  // Over the outer 6 px of a clip wider than 18 px a drag trims; otherwise it moves.
  const auto handle_shown = [&](double start) {
    // The pointer rests 3 px past the start, in the middle of the 6 px handle. A handle is
    // recognised by its scaled palette colour together with its width, so other fills of that
    // colour do not count.
    f.move({f.x(start) + 3, kAudioBlockTop + 20});
    const auto hovered = f.painted({ui::ev::PointerMoved{{f.x(start) + 3, kAudioBlockTop + 20}}});
    const ui::Rgba handle = ui::scaled(widgets::theme::ACTIVE_PALETTE.read().colors[8], 0.7f);
    const auto fills = hovered.all<ui::shape::FillRect>();
    return std::any_of(fills.begin(), fills.end(), [&](const auto& r) { return r.color == handle && std::abs(r.rect.width() - 6) < 0.01f; });
  };
  EXPECT_FALSE(handle_shown(3000));
  EXPECT_TRUE(handle_shown(4000));
}

TEST_F(AudioRows, ALayerPastTheLastRowIsDrawnInIt) {
  testing::TimelineFrames f("audio-rows-last", [](Project& p) {
    slices_of(p, {{0, 10000}});
    vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("deep", 1000, 3000, 4)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  with_recorded(*f.ed);
  // The rows as stored, not packed again.
  vl_project::tracks::write_audio_clips(f.ed->project().scenes.front(), std::vector{audio_clip("deep", 1000, 3000, 4)});
  f.ed->session.rebuild();
  ui::RecordingPainter rec;
  // Replaces the frame's whole body, so rec holds the audio rows alone, drawn from y 100 with two
  // rows although the clip is stored on layer 4. The rows' pitch is 48 px, which puts the second
  // one at 148-192.
  f.frames.body = [&](ui::Context& ctx) {
    const Axis axis(f.ed->session.segments);
    const TimelineView view{0, f.state.px_per_s, f.state.scroll};
    std::optional<double> seek;
    timeline::AudioRows{{ctx, rec, widgets::theme::ACTIVE_PALETTE.read(), view, axis, {{0, 0}, kAudioCanvas}, 0}}.draw(f.ed->view(), f.state, 100, 2, seek);
  };
  f.frames.frame();
  const auto labels = rec.all<ui::shape::Text>();
  const auto audio = std::find_if(labels.begin(), labels.end(), [](const auto& t) { return t.text == "Audio"; });
  ASSERT_NE(audio, labels.end());
  EXPECT_GT(audio->at.y, 100 + 48);  // the second row
  EXPECT_LT(audio->at.y, 100 + 48 + 44);
}

TEST_F(AudioRows, ARightClickKeepsTheVideoClipAndALeftClickClearsIt) {
  testing::TimelineFrames f("audio-rows-select", [](Project& p) {
    slices_of(p, {{0, 10000}});
    vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector{audio_clip("m1", 1000, 4000)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  with_recorded(*f.ed);
  // Starts with a video clip selected, so the test can show that an audio clip may be selected
  // beside it, as after the right click, or instead of it, as after the left click.
  f.ed->document.selection.item = editor::selected::Clip{0};
  const double playhead = f.ed->playhead;
  f.click({f.x(3000), kAudioBlockTop + 20}, 1);
  EXPECT_EQ(f.ed->document.selection.audio_clip(), "m1");
  EXPECT_EQ(f.ed->document.selection.clip(), 0u);
  EXPECT_EQ(f.ed->playhead, playhead);
  EXPECT_NEAR(f.state.menu_time_ms, 3000, 20);
  f.frames.frame();
  ASSERT_TRUE(f.frames.context().context_menu().target());
  EXPECT_EQ(f.frames.context().context_menu().target()->kind, "audio-clip");
  // The menu is closed and a frame run before the left click, so that click is meant for the clip
  // and not for an open menu.
  f.frames.context().context_menu().close();
  f.frames.frame();
  f.click({f.x(3000), kAudioBlockTop + 20});
  EXPECT_EQ(f.ed->document.selection.audio_clip(), "m1");
  EXPECT_FALSE(f.ed->document.selection.clip());
  EXPECT_NEAR(f.ed->playhead, 3000, 20);
}

TEST_F(AudioRows, ADragIntoTheDropZoneMakesANewLayerInOneUndoStep) {
  testing::TimelineFrames f("audio-rows-drop", [](Project& p) {
    slices_of(p, {{0, 10000}});
    vl_project::tracks::write_audio_clips(p.scenes.front(),
                                          std::vector{audio_clip("m1", 1000, 3000), audio_clip("m2", 6000, 2000)});
  }, kAudioCanvas);
  ASSERT_TRUE(f.ed.editor);
  with_recorded(*f.ed);
  // A trim shows no drop zone.
  f.press({f.x(6000) + 3, kAudioBlockTop + 20});
  f.move({f.x(6300), kAudioBlockTop + 20});
  f.move({f.x(6400), kAudioBlockTop + 20});
  EXPECT_FALSE(has(texts(f.painted()), "Drop here for a new layer"));
  f.release();
  // Takes the trim back, so the single undo step counted at the end belongs to the move alone.
  f.ed->undo();
  ASSERT_TRUE(f.ed->document.history.undo_steps().empty());

  const ui::Vec2 from{f.x(2000), kAudioBlockTop + 20};
  f.press(from);
  f.move({from.x, from.y + 20});
  // One row's pitch down from the first row is y 68 within the block, past the 44 px row and over
  // the drop zone. The x stays the same, so only the layer is meant to change.
  f.move({from.x, from.y + 48});
  EXPECT_TRUE(has(texts(f.painted({ui::ev::PointerMoved{{from.x, from.y + 48}}})), "Drop here for a new layer"));
  f.release();
  const auto clips = vl_project::tracks::read_audio_clips(f.ed->project().scenes.front());
  ASSERT_TRUE(clips);
  const auto m1 = std::find_if(clips->begin(), clips->end(), [](const auto& c) { return c.id == "m1"; });
  ASSERT_NE(m1, clips->end());
  EXPECT_EQ(m1->layer, 1u);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);
  EXPECT_FALSE(has(texts(f.painted()), "Drop here for a new layer"));
}

}  // namespace
}  // namespace vorelle::timeline
