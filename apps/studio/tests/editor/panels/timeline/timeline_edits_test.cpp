// The timeline's edits on fixture projects: the edit step's bound, commits, adding a zoom, the
// cut keys, and the drags computed from pointer, button, Shift, view and segments.
#include "app/editor/panels/timeline/add_zoom.h"
#include "app/editor/panels/timeline/drags.h"
#include "app/editor/panels/timeline/effect_drag.h"
#include "app/editor/panels/timeline/timeline.h"
#include "support/editor_fixture.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;

// Edits rebuild the session, which may leave its EGL context current on the thread; later
// tests make GLX windows current on it.
class TimelineEdits : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

// Times are recording time, not timeline time; they differ once a slice is cut away. Fields not
// set here keep their defaults, and ids are not checked, so a test may repeat one.
vl_project::Zoom edit_zoom(const char* id, double start, double end) {
  vl_project::Zoom z;
  z.id = id;
  z.type = "follow-click-groups";
  z.source_start_ms = start;
  z.source_end_ms = end;
  return z;
}

// 1 px = 1 ms with time 0 at x = 12.
constexpr TimelineView kView{0, 1000, 0};
// Holds for kView only: x_at(700) is 712, the 12 px inset plus one pixel for each millisecond.
float x_at(double display_ms) { return 12 + static_cast<float>(display_ms); }

TEST_F(TimelineEdits, EditStepBound) {
  auto ed = open_fixture("timeline-edit-bound");
  ASSERT_TRUE(ed.editor);
  // snapshot_step() records the project as it stands, so the name has to be set first. The steps
  // "edit 0" to "edit 99" fill the list exactly.
  for (int i = 0; i < 100; ++i) {
    ed->project().name = "edit " + std::to_string(i);
    ed->snapshot_step();
  }
  EXPECT_EQ(ed->document.history.undo_steps().size(), 100u);
  ed->project().name = "one more";
  ed->snapshot_step();
  ASSERT_EQ(ed->document.history.undo_steps().size(), 100u);
  EXPECT_EQ(ed->document.history.undo_steps().front().name, "edit 1");  // the oldest is gone
  EXPECT_EQ(ed->document.history.undo_steps().back().name, "one more");  // the newest: the state before the step

  // push_undo() takes the list from 100 to 105. The snapshot after it makes 106 and drops one, so
  // a list that is over the bound is not cut back to 100.
  for (int i = 0; i < 5; ++i) ed->push_undo();  // no bound of its own
  EXPECT_EQ(ed->document.history.undo_steps().size(), 105u);
  ed->snapshot_step();  // drops one only
  EXPECT_EQ(ed->document.history.undo_steps().size(), 105u);
}

TEST_F(TimelineEdits, AnUnchangedCommitRecordsNothing) {
  auto ed = open_fixture("timeline-edit-commit");
  ASSERT_TRUE(ed.editor);
  // The pushed step equals the project, so undoing it changes no content and merely leaves a step
  // to redo. That step is the witness below: a recorded commit would have cleared it.
  ed->push_undo();
  ed->document.history.undo(ed->project());  // one step to redo
  // Cleared by hand so that a flag set afterwards could only come from the commit.
  ed->dirty = false;
  ed->commit(ed->project().clone());
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  EXPECT_EQ(ed->document.history.redo_steps().size(), 1u);
  EXPECT_FALSE(ed->dirty);
}

TEST_F(TimelineEdits, AddZoomAt) {
  auto ed = open_fixture("timeline-add-zoom", [](vl_project::Project& p) { p.scenes.front().zooms.clear(); });
  ASSERT_TRUE(ed.editor);
  // Sets where the recording ends for the last refusal: a zoom asked for at 59950 has 50 ms left.
  ed->session.media.duration_ms = 60000;
  // The start drops its fraction, 12345.7 to 12345, and the end follows 3000 ms later at 15345.
  add_zoom_at(ed->view(), 12345.7);
  // A reference into the live project, so the checks after later calls see a second zoom without
  // fetching the list again.
  const auto& zooms = ed->project().scenes.front().zooms;
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_EQ(zooms[0].source_start_ms, 12345);
  EXPECT_EQ(zooms[0].source_end_ms, 15345);
  EXPECT_EQ(zooms[0].zoom, 2);
  EXPECT_EQ(ed->status->text, "Added zoom");
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);

  struct Refusal {
    double x;
    const char* text;
  };
  for (const Refusal& r : {Refusal{13000, "There is already a zoom here"},
                           Refusal{12345.7 - 99.9, "Not enough room for a zoom here"},  // 99.9 ms to the next
                           Refusal{60000 - 50, "Not enough room for a zoom here"}}) {
    SCOPED_TRACE(r.x);
    add_zoom_at(ed->view(), r.x);
    EXPECT_EQ(ed->status->text, r.text);
    EXPECT_EQ(ed->project().scenes.front().zooms.size(), 1u);
    // A refusal must come before the undo step is taken; otherwise undo would appear to do
    // nothing.
    EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  }
  add_zoom_at(ed->view(), 15345);  // an existing zoom's end is not inside it
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_EQ(zooms[1].source_start_ms, 15345);
}

TEST_F(TimelineEdits, JumpToCut) {
  auto ed = open_fixture("timeline-jump", [](vl_project::Project& p) {
    // The slices join without gaps, so the cuts lie at 4000 and 9000 on the timeline as well, with
    // its ends at 0 and 12000.
    slices_of(p, {{0, 4000}, {4000, 9000}, {9000, 12000}});
  });
  ASSERT_TRUE(ed.editor);
  struct Case {
    double playhead;
    bool forward;
    double lands;
    bool pauses;
  };
  // A playhead within half a millisecond of a cut counts as standing on it: going back from 4000.5
  // passes over 4000 and lands on 0. In the same way 11999.5 counts as the end, so going forward
  // finds no target, and neither the playhead nor the playing state changes.
  const Case cases[] = {
      {4000.5, true, 9000, true},  {4000.5, false, 0, true},     {12000, true, 12000, false},
      {12000, false, 9000, true},  {11999.5, true, 11999.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.playhead << (c.forward ? " ]" : " ["));
    ed->playhead = c.playhead;
    // Set again for each case, because a jump that lands pauses playback.
    ed->playing = true;
    jump_to_cut(ed->view(), c.forward);
    EXPECT_EQ(ed->playhead, c.lands);
    EXPECT_EQ(ed->playing, !c.pauses);
    if (c.pauses) {
      // The position is shared state guarded by this mutex. The lock ends with the block, before
      // the next case jumps again.
      std::lock_guard lock(ed->playback.shared()->mutex);
      EXPECT_EQ(ed->playback.shared()->position_ms, c.lands);
    }
  }
}

TEST_F(TimelineEdits, EffectDragBounds) {
  // The recording plays 0..3000 and 5000..8000: 3000..5000 is cut away.
  auto ed = open_fixture("timeline-effect-bounds", [](vl_project::Project& p) {
    slices_of(p, {{0, 3000}, {5000, 8000}});
    // "before" and "after" each overlap the first "z" by 1 ms, "over" lies inside it, the second
    // "z" repeats its id, and "away" falls in the part cut out at 3000..5000.
    p.scenes.front().zooms = {edit_zoom("before", 100, 1001), edit_zoom("z", 1000, 2000), edit_zoom("after", 1999, 2500),
                              edit_zoom("over", 1500, 1800), edit_zoom("z", 2600, 2700), edit_zoom("away", 3500, 4000)};
  });
  ASSERT_TRUE(ed.editor);
  // Timeline times: the second slice plays from 3000 on, so its end at 8000 of the recording is
  // 6000 here.
  const std::vector<double> cuts = {0, 3000, 6000};
  auto drag = begin_effect_drag(ed->view(), EffectKind::Zoom, "z", Gesture::Move, EdgeSide::End, 40, cuts, 8000);
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->start_ms, 1000);  // the first item with the id
  EXPECT_EQ(drag->lower_ms, 1001);  // ends within 1 ms after its start: still before it
  EXPECT_EQ(drag->upper_ms, 1999);  // starts within 1 ms before its end: still after it
  // The cuts, then the others' edges where they play; the overlapping one adds edges but no
  // bound, the cut-away one nothing, the duplicate id nothing.
  EXPECT_EQ(drag->snap_times, (std::vector<double>{0, 3000, 6000, 100, 1001, 1999, 2500, 1500, 1800}));
  // Starting a drag changes nothing yet; it keeps the project as it was, for the undo step.
  EXPECT_EQ(drag->step.before(), ed->project());

  // The limit passed is 3000, but the item already ends at 4000. The upper bound is the later of
  // the two, so the item is not pulled back.
  auto alone = begin_effect_drag(ed->view(), EffectKind::Zoom, "away", Gesture::Move, EdgeSide::End, 0, cuts, 3000);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->upper_ms, 4000);  // past the recording's end it may keep its end
  // Ids are looked up within their kind: "z" names a zoom, so asking for a mask gives no drag.
  EXPECT_FALSE(begin_effect_drag(ed->view(), EffectKind::Mask, "z", Gesture::Move, EdgeSide::End, 0, cuts, 8000));
}

TEST_F(TimelineEdits, EffectMoveKeepsItsLengthAgainstANeighbour) {
  auto ed = open_fixture("timeline-effect-move", [](vl_project::Project& p) {
    slices_of(p, {{0, 3000}});
    p.scenes.front().zooms = {edit_zoom("z", 500, 1000), edit_zoom("n", 1500, 2000)};
  });
  ASSERT_TRUE(ed.editor);
  ed->playhead = 2900;
  TimelineState st;
  // Pressed 200 ms into the item. The move is measured from the press, so the item does not jump
  // to put its start under the pointer.
  st.item_drag = begin_effect_drag(ed->view(), EffectKind::Zoom, "z", Gesture::Move, EdgeSide::End, x_at(700),
                                   cut_times(Axis(ed->session.segments)), 3000);
  const auto frame = [&](float x, bool down) {
    continue_drags(st, ed->view(), DragInput{down, ui::Vec2{x, 0}, true}, kView, DragPlace{});
  };
  frame(x_at(1000), true);  // 300 ms later
  EXPECT_EQ(ed->project().scenes.front().zooms[0].source_start_ms, 800);
  // The pointer is 1300 ms from the press and asks for 1800..2300. The neighbour starts at 1500,
  // so the 500 ms item stops at 1000..1500.
  frame(x_at(2000), true);  // stops at the neighbour with its length
  EXPECT_EQ(ed->project().scenes.front().zooms[0].source_start_ms, 1000);
  EXPECT_EQ(ed->project().scenes.front().zooms[0].source_end_ms, 1500);
  // Releasing the button ends the drag and records a single step, although two frames changed the
  // project.
  frame(x_at(2000), false);
  EXPECT_FALSE(st.item_drag);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
}

// Crossed bounds (an item already under its minimum) leave the item as it is.
TEST_F(TimelineEdits, CrossedBoundsLeaveTheItemUnchanged) {
  auto ed = open_fixture("timeline-crossed", [](vl_project::Project& p) {
    slices_of(p, {{0, 40}, {40, 3000}});
    p.scenes.front().zooms = {edit_zoom("short", 1000, 1050), edit_zoom("before", 500, 990)};
  });
  ASSERT_TRUE(ed.editor);
  TimelineState st;
  // The neighbour keeps the start at 990 or later, while the minimum length would need it earlier
  // than that. No start meets both, so pulling it to 900 has no effect.
  st.item_drag = begin_effect_drag(ed->view(), EffectKind::Zoom, "short", Gesture::Edge, EdgeSide::Start, x_at(1000),
                                   {}, 3000);
  continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(900), 0}, true}, kView, DragPlace{});
  EXPECT_EQ(ed->project().scenes.front().zooms[0].source_start_ms, 1000);
  // Replaces the first drag without a release. This clip is 40 ms long and the next one begins
  // right at its end, so the bounds cross here too.
  st.item_drag = begin_clip_trim(ed->view(), 0, EdgeSide::End, x_at(40));
  continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(80), 0}, true}, kView, DragPlace{});
  EXPECT_EQ(ed->project().scenes.front().slices[0].source_end_ms, 40);
  // The release finds the project as it was at the press and therefore records no step.
  continue_drags(st, ed->view(), DragInput{false, ui::Vec2{x_at(80), 0}, true}, kView, DragPlace{});
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
}

// The clip plays the recording's sound from the same time at which it stands on the timeline;
// `length` is in milliseconds and `layer` is its row, counted from 0.
vl_project::AudioClip audio_clip(const char* id, double start, double length, std::uint32_t layer) {
  vl_project::AudioClip c;
  c.id = id;
  c.output_start_ms = start;
  c.source_start_ms = start;
  c.source_end_ms = start + length;
  c.layer = layer;
  return c;
}

TEST_F(TimelineEdits, RecordedAudioMoves) {
  auto ed = open_fixture("timeline-audio-move", [](vl_project::Project& p) {
    slices_of(p, {{0, 4000}});
    // "b" fills 0..1500 of row 1, which is what "a" runs into in the first case.
    vl_project::tracks::write_audio_clips(
        p.scenes.front(), std::vector{audio_clip("a", 0, 1000, 0), audio_clip("b", 0, 1500, 1)});
  });
  ASSERT_TRUE(ed.editor);
  const float top = 200;
  struct Case {
    const char* name;
    float pointer_y;
    double x_ms;
    double start;
    std::uint32_t layer;
  };
  // Rows are 48 px apart. A pointer 58 px below the top is in row 1, where 200..1200 would overlap
  // "b", so "a" goes to 1500. At 126 px it is in row 2, just past the last. At 432 px it would be
  // in row 9, but the layer is held to 2.
  const Case cases[] = {
      {"onto the occupied row: its nearest free start", top + 48 + 10, 200, 1500, 1},
      {"below the last row: a new row", top + 2 * 48 + 30, 200, 200, 2},
      {"far below still makes only one new row", top + 9 * 48, 300, 300, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clips = *vl_project::tracks::read_audio_clips(ed->project().scenes.front());
    TimelineState st;
    // Built by hand as if "a" had been pressed at time 0, so the pointer's time is also the start
    // asked for.
    st.clip_audio_drag = AudioClipDrag{clips[0], editor::Gesture(ed->project()), "a", x_at(0), AudioGesture::Move};
    continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(c.x_ms), c.pointer_y}, true}, kView, DragPlace{top});
    const auto now = *vl_project::tracks::read_audio_clips(ed->project().scenes.front());
    EXPECT_EQ(now[0].output_start_ms, c.start);
    EXPECT_EQ(now[0].layer, c.layer);
    // A release may come without a pointer position. It has to come before the undo, since it
    // records the step that the undo takes back for the next case.
    continue_drags(st, ed->view(), DragInput{false, std::nullopt, true}, kView, DragPlace{top});
    ed->undo();
  }
}

TEST_F(TimelineEdits, VoiceOverAndMusicTrims) {
  auto ed = open_fixture("timeline-audio-trims", [](vl_project::Project& p) {
    slices_of(p, {{0, 4000}});
    p.config.audio.background_audio_file_name = "music.m4a";
    vl_project::MusicClip m;
    m.id = "m1";
    m.output_start_ms = 500;
    m.duration_ms = 1000;
    m.file_offset_ms = 300;
    // A copy, so it shares the length and file offset; only the id and the start differ. It bounds
    // the end of "m1" at 2500.
    vl_project::MusicClip next = m;
    next.id = "m2";
    next.output_start_ms = 2500;
    vl_project::tracks::write_music_clips(p.scenes.front(), std::vector{m, next});
  });
  ASSERT_TRUE(ed.editor);
  struct Case {
    const char* name;
    AudioGesture kind;
    double file_length;
    double pointer_ms;
    double start, duration;
  };
  // "m1" plays 500..1500 from 300 ms into its file. Its start can go no later than 1500 - 200 =
  // 1300 and no earlier than 500 - 300 = 200. A file of 1500 ms has 1500 - 300 = 1200 left to
  // play, and "m2" allows 2500 - 500 = 2000.
  const Case cases[] = {
      {"the start keeps 200 ms", AudioGesture::Start, 10000, 1490, 1300, 200},
      {"the start stops where the file begins", AudioGesture::Start, 10000, 0, 200, 1300},
      {"the end keeps 200 ms", AudioGesture::End, 10000, 510, 500, 200},
      {"the end stops at the file's end", AudioGesture::End, 1500, 3900, 500, 1200},
      {"the end stops at the next item", AudioGesture::End, 10000, 3900, 500, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineState st;
    // The 500, 1500 and 300 repeat the start, end and file offset given to "m1" above and must
    // change along with them.
    st.audio_item_drag = AudioDrag{editor::Gesture(ed->project()), {vl_engine::lanes::LaneKind::Music, "m1"}, 0, 500, 1500, 300, c.file_length, c.kind};
    continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(c.pointer_ms), 0}, false}, kView, DragPlace{});
    const auto parts = vl_engine::lanes::music_parts(ed->project(), ed->session.segments);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].output_start_ms, c.start);
    EXPECT_EQ(parts[0].duration_ms, c.duration);
    continue_drags(st, ed->view(), DragInput{false, std::nullopt, false}, kView, DragPlace{});
    // Puts "m1" back to 500..1500, which the numbers in the next case's drag rely on.
    ed->undo();
  }

  // The timeline's end bounds a voice-over's end; one already under 200 ms stays as it is.
  vl_project::VoiceOver vo;
  vo.id = "v";
  vo.file_name = "v.wav";
  vo.source_start_ms = 3000;
  vo.voiceover_duration_ms = 500;
  ed->project().scenes.front().voice_overs = {vo};
  ed->project().scenes.front().voice_overs.push_back(vo);
  ed->project().scenes.front().voice_overs[1].id = "short";
  ed->project().scenes.front().voice_overs[1].voiceover_duration_ms = 150;
  // The copy starts at the same time as "v", so it gets a layer of its own.
  ed->project().scenes.front().voice_overs[1].layer = 3;
  // The takes were written straight into the project without a commit, so the editor has to be
  // told before a drag works on them.
  ed->project_changed();
  TimelineState st;
  st.audio_item_drag = AudioDrag{editor::Gesture(ed->project()), {vl_engine::lanes::LaneKind::VoiceOver, "v"}, 0, 3000, 3500, 0, 5000, AudioGesture::End};
  continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(4500), 0}, false}, kView, DragPlace{});
  EXPECT_EQ(ed->project().scenes.front().voice_overs[0].voiceover_duration_ms, 1000);  // 4000 - 3000
  // Keeping 200 ms would put the start at 2950 at the latest, but with a file offset of 0 it
  // cannot go before 3000. The bounds cross, and the take keeps its 150 ms.
  st.audio_item_drag = AudioDrag{editor::Gesture(ed->project()), {vl_engine::lanes::LaneKind::VoiceOver, "short"}, 0, 3000, 3150, 0, 5000, AudioGesture::Start};
  continue_drags(st, ed->view(), DragInput{true, ui::Vec2{x_at(3100), 0}, false}, kView, DragPlace{});
  EXPECT_EQ(ed->project().scenes.front().voice_overs[1].voiceover_duration_ms, 150);
}

}  // namespace
}  // namespace vorelle::timeline
