/*
 * Exercises the sidebar's zoom, mask, transition and audio clip inspectors in two ways: tables of
 * plain inputs for the functions that make labels, spans and choices, and drawn frames in which
 * controls are clicked or dragged by label. A drawn test opens a fixture project, sets the
 * document's selection, draws a frame and then acts. Results are read back from the project, the
 * status text and the undo history. After an edit that adds or removes rows, another frame has to
 * be drawn before those rows are looked up.
 */
#include "app/editor/blur_mask.h"
#include "app/editor/panels/sidebar/boost_choice.h"
#include "app/editor/panels/sidebar/item_labels.h"
#include "app/editor/transition_choices.h"
#include "support/inspector_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorelle::editor {
namespace {
using namespace testing;
using vl_project::Mask;

// Builds a kept stretch of the recording. The output end is derived, so a case can't contradict
// itself: segment(5000, 6000, 20000) ends at 5000 + 14000 = 19000. The scale multiplies the source
// length, so 2 would make the stretch twice as long on the timeline.
vl_engine::TimelineSegment segment(double out_start, double src_start, double src_end, double scale = 1) {
  vl_engine::TimelineSegment s;
  s.output_start_ms = out_start;
  s.source_start_ms = src_start;
  s.source_end_ms = src_end;
  s.time_scale = scale;
  s.output_end_ms = out_start + (src_end - src_start) * scale;
  return s;
}

TEST(ZoomInspector, LabelsOfWhereTheZoomLies) {
  EXPECT_EQ(sidebar::zoom_time_text(7250), "00:07.25");
  EXPECT_EQ(sidebar::zoom_time_text(65000), "01:05.00");
  // A time before the start is shown as zero, not with a minus sign.
  EXPECT_EQ(sidebar::zoom_time_text(-40), "00:00.00");
  EXPECT_EQ(sidebar::ms_text(7250.4), "7250 ms");

  vl_project::Zoom z;
  z.source_start_ms = 7250;
  z.source_end_ms = 10000;
  EXPECT_EQ(sidebar::zoom_source_label(z), "Source 00:07.25 \u2013 00:10.00 (2.75s)");
  // The timeline label needs both ends of the zoom in kept source. In the first case 7250 lies
  // 1250 ms into the segment, giving 5000 + 1250 = 6250, and 10000 gives 9000. In the second the
  // start is kept but 10000 falls between 8000 and 12000, so no range can be shown.
  const struct {
    const char* what;
    std::vector<vl_engine::TimelineSegment> segments;
    const char* label;
  } cases[] = {
      {"inside one kept segment", {segment(5000, 6000, 20000)}, "Timeline 00:06.25 \u2013 00:09.00"},
      {"the end in a cut", {segment(0, 6000, 8000), segment(2000, 12000, 20000)}, "Partly inside a cut region"},
      {"no segments", {}, "Partly inside a cut region"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sidebar::zoom_timeline_label(z, c.segments), c.label);
  }
}

TEST(ZoomInspector, ManualGetsTheMiddleAndAutoKeepsTheTarget) {
  Opened o = open_inspector("zoom-type");
  // Has to stop the test on failure, because the next line dereferences the editor.
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Zoom{"zoom1"};
  EditorFrames f(o);
  f.frame();
  EXPECT_FALSE(f.has("inspector Target X"));
  f.click("inspector Manual");
  EXPECT_EQ(zoom_of(e).type, "manual");
  ASSERT_TRUE(zoom_of(e).manual_target_point);
  // Target points are fractions of the picture, so the middle is 0.5 on both axes whatever the
  // recording's size.
  EXPECT_EQ(*zoom_of(e).manual_target_point, (vl_project::Point{0.5, 0.5}));
  // The click changes the kind, and the target sliders only appear once the inspector is drawn
  // again.
  f.frame();
  ASSERT_TRUE(f.has("inspector Target X"));
  f.click("inspector Manual");  // the selected button does nothing
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  // Dragging Y must leave X alone, and the whole drag counts as one undo step however many values
  // it passes through.
  f.drag(along(f.control("inspector Target Y"), 0.5f), along(f.control("inspector Target Y"), 0.9f));
  EXPECT_GT(zoom_of(e).manual_target_point->y, 0.8);
  EXPECT_DOUBLE_EQ(zoom_of(e).manual_target_point->x, 0.5);
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);

  f.click("inspector Auto");
  EXPECT_EQ(zoom_of(e).type, "follow-click-groups");
  // Auto hides the sliders but leaves the stored point in place, so the kind and not the point's
  // presence decides whether the target rows are drawn.
  EXPECT_TRUE(zoom_of(e).manual_target_point);
  f.frame();
  EXPECT_FALSE(f.has("inspector Target X"));

  f.click("inspector Remove zoom");
  EXPECT_TRUE(e.project().scenes.front().zooms.empty());
  EXPECT_FALSE(e.document.selection.zoom());
  EXPECT_EQ(e.status->text, "Removed zoom");
}

TEST(MaskInspector, KindsStrengthAndAreas) {
  // The area is 30% of the width and 20% of the height: 576 by 216, placed at (1920 - 576) / 2 =
  // 672 and (1080 - 216) / 2 = 432.
  EXPECT_EQ(editor::centred_mask_area(1920, 1080), (vl_project::Rect{672, 432, 576, 216}));

  // Starts from the stored kind "blur", which the Blur button stands for although a click on that
  // button writes "sensitive-data", as the end of this test shows.
  Opened o = open_inspector("mask-edits", [](vl_project::Project& p) { p.scenes.front().masks[0].type = "blur"; });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::Mask{"mask1"};
  EditorFrames f(o);
  f.frame();
  f.click("inspector Blur");  // "blur" shows as Blur: choosing it again is no choice
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  // The button is offered only while there is more than one area, so this inspector can't leave a
  // mask without any.
  EXPECT_FALSE(f.has("inspector Remove last"));

  f.click("inspector Add area");  // the 320 × 180 fixture recording
  ASSERT_EQ(mask_of(e).bounds.size(), 2u);
  EXPECT_EQ(mask_of(e).bounds[1], (vl_project::Rect{112, 72, 96, 36}));
  f.frame();
  f.click("inspector Remove last");
  EXPECT_EQ(mask_of(e).bounds.size(), 1u);
  f.frame();
  EXPECT_FALSE(f.has("inspector Remove last"));

  f.click("inspector Highlight");
  EXPECT_EQ(mask_of(e).type, "highlight");
  f.frame();
  ASSERT_TRUE(f.has("inspector Dim surroundings"));
  const ui::Rect dim = f.control("inspector Dim surroundings");
  // Counted here because the area and kind edits above have already added steps; only the drag's
  // own step is of interest.
  const std::size_t before = e.document.history.undo_steps().size();
  f.drag(along(dim, 0.5f), along(dim, 0.8f));
  EXPECT_NEAR(mask_of(e).highlight_mask_opacity, 0.8, 0.05);
  // Must be an ASSERT: the next line calls back() on this list. That entry holds the project as it
  // was before the drag, hence the opacity of 0.5.
  ASSERT_EQ(e.document.history.undo_steps().size(), before + 1);
  EXPECT_DOUBLE_EQ(e.document.history.undo_steps().back().scenes.front().masks[0].highlight_mask_opacity, 0.5);

  f.click("inspector Blur");
  EXPECT_EQ(mask_of(e).type, "sensitive-data");
  f.frame();  // the blur kind's rows take their place
  f.click("inspector Disabled");
  EXPECT_TRUE(mask_of(e).is_disabled);
  f.click("inspector Remove mask");
  EXPECT_TRUE(e.project().scenes.front().masks.empty());
  EXPECT_EQ(e.status->text, "Removed mask");
}

// A new mask starts at the playhead, here 10000, and wants 3000 ms. It is cut short by the next
// mask or the recording's end, and refused if what is left is too short: 1000 ms is enough, 400 ms
// is not. A mask covers its start but not its end, so one ending at 10000 leaves the spot free
// while one starting there takes it.
TEST(AddBlurMask, SpansAndRefusals) {
  const auto mask = [](double start, double end) {
    Mask m;
    m.source_start_ms = start;
    m.source_end_ms = end;
    return m;
  };
  using Span = editor::MaskSpan;
  const struct {
    const char* what;
    std::vector<Mask> masks;
    std::optional<double> recording;
    std::optional<Span> span;  // none: refused with `refusal`
    const char* refusal;
  } cases[] = {
      {"up to the next mask", {mask(5000, 9000), mask(11000, 12000)}, std::nullopt, Span{10000, 11000}, ""},
      {"too little room", {mask(10400, 12000)}, std::nullopt, std::nullopt, "Not enough room for a mask here"},
      {"at a mask's end", {mask(8000, 10000)}, std::nullopt, Span{10000, 13000}, ""},
      {"at a mask's start", {mask(10000, 12000)}, std::nullopt, std::nullopt, "There is already a mask here"},
      {"the recording's end", {}, 11200, Span{10000, 11200}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = editor::blur_mask_span(c.masks, 10000, c.recording);
    // Both sides must agree before either is dereferenced below, as an empty span in the table
    // means a refusal.
    ASSERT_EQ(got.has_value(), c.span.has_value());
    if (got) EXPECT_EQ(*got, *c.span);
    else EXPECT_EQ(got.error(), c.refusal);
  }
}

TEST(AddBlurMask, StopsPlaybackSelectsTheMaskAndUndoesInOneStep) {
  Opened o = open_inspector("blur-mask", [](vl_project::Project& p) { p.scenes.front().masks.clear(); });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.playhead = 1000;
  e.playing = true;
  editor::add_blur_mask(e.view());
  EXPECT_FALSE(e.playing);
  ASSERT_EQ(e.project().scenes.front().masks.size(), 1u);
  // A reference into the project's mask list, so it must not be read after the undo below empties
  // that list.
  const Mask& m = mask_of(e);
  EXPECT_EQ(m.type, "sensitive-data");
  EXPECT_DOUBLE_EQ(m.source_start_ms, 1000);
  EXPECT_DOUBLE_EQ(m.source_end_ms, 4000);
  EXPECT_EQ(m.bounds, (std::vector<vl_project::Rect>{{112, 72, 96, 36}}));
  EXPECT_EQ(e.document.selection.mask(), m.id);
  EXPECT_EQ(e.status->text, "Added blur mask: drag it on the preview");
  editor::add_blur_mask(e.view());  // the mask now covers the playhead
  EXPECT_EQ(e.status->text, "There is already a mask here");
  // The refused second call leaves no step behind, so a single undo takes back the whole addition.
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
  e.undo();
  EXPECT_TRUE(e.project().scenes.front().masks.empty());
}

TEST(TransitionInspector, TheChoicesOfTheFirstSliceAndOfACut) {
  // The collected views are compared after the loop, so the labels they point to must outlive the
  // call that returned the choices.
  const auto labels = [](std::size_t index) {
    std::vector<std::string_view> out;
    for (const auto& c : editor::transition_choices(index)) out.push_back(c.label);
    return out;
  };
  using L = std::vector<std::string_view>;
  EXPECT_EQ(labels(0), (L{"None", "From black"}));
  EXPECT_EQ(labels(1), (L{"Cut", "Crossfade", "Dip to black", "Blur"}));
  EXPECT_EQ(labels(9), labels(1));
  // Gives the index of the highlighted option. No transition and a kind missing from the list both
  // fall back to 0, so "wipe" reads as Cut on a later slice.
  const auto shown = [](std::size_t index, std::optional<vl_project::Transition> t) {
    return editor::shown_transition_choice(editor::transition_choices(index), t);
  };
  EXPECT_EQ(shown(1, std::nullopt), 0u);
  EXPECT_EQ(shown(1, vl_project::Transition{"blur", 300}), 3u);
  EXPECT_EQ(shown(0, vl_project::Transition{"blur", 300}), 0u);  // not offered first: the first option
  EXPECT_EQ(shown(0, vl_project::Transition{"fade-black", 300}), 1u);
  EXPECT_EQ(shown(1, vl_project::Transition{"wipe", 300}), 0u);
}

TEST(TransitionInspector, ChoosingWritesANewKindOf500MsAndCutRemovesIt) {
  // The first slice gets a kind its own list lacks. The second gets 1500 ms, so that a duration
  // carried over to the newly chosen kind would be noticed.
  Opened o = open_inspector("transition", [](vl_project::Project& p) {
    p.scenes.front().slices[0].transition = vl_project::Transition{"blur", 800};
    p.scenes.front().slices[1].transition = vl_project::Transition{"fade-black", 1500};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Reads the list afresh on each call instead of holding a reference across edits that may
  // replace it.
  const auto& slices = [&]() -> const std::vector<vl_project::Slice>& { return e.project().scenes.front().slices; };
  e.document.selection.item = selected::Clip{0};
  EditorFrames f(o);
  f.frame();
  EXPECT_TRUE(f.has("inspector None") && f.has("inspector From black"));
  EXPECT_FALSE(f.has("inspector Crossfade"));
  EXPECT_TRUE(f.has("inspector Duration"));  // a kind the first slice does not offer stays in force

  e.document.selection.item = selected::Clip{1};
  f.frame();
  f.click("inspector Crossfade");
  ASSERT_TRUE(slices()[1].transition);
  EXPECT_EQ(*slices()[1].transition, (vl_project::Transition{"crossfade", 500}));
  f.frame();
  f.frame();
  const ui::Rect duration = f.control("inspector Duration");
  // Ends 30 points past the right edge of the control, so the value has to stop at the slider's
  // maximum of 2000 ms.
  f.drag(along(duration, 0.3f), {duration.max.x + 30, duration.center().y});
  EXPECT_DOUBLE_EQ(slices()[1].transition->duration_ms, 2000);
  f.frame();
  f.click("inspector Duration Reset");
  EXPECT_DOUBLE_EQ(slices()[1].transition->duration_ms, 500);
  // Choosing the kind, the drag and the reset make one step each.
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);

  f.click("inspector Cut");
  EXPECT_FALSE(slices()[1].transition);
  f.frame();
  EXPECT_FALSE(f.has("inspector Duration"));
  EXPECT_EQ(e.document.history.undo_steps().size(), 4u);
}

TEST(AudioClipInspector, PlaceLineAndBoostValue) {
  vl_project::AudioClip c = fixture_audio_clip("a", 0);
  EXPECT_EQ(sidebar::audio_clip_place_line(c), "Microphone \u00B7 0:00.00 \u2013 0:05.00 on the timeline");
  c.track = vl_project::AudioClipTrack::SystemAudio;
  c.output_start_ms = 65300;
  c.speed = 0;  // a broken speed counts as 0.01, never as an infinite end
  // The end lies 1,000,000 ms after 65300, which is 10000 ms of source divided by the floor speed
  // of 0.01: 1065300 ms, or 17:45.30.
  EXPECT_EQ(sidebar::audio_clip_place_line(c), "System audio \u00B7 1:05.30 \u2013 17:45.30 on the timeline");
  EXPECT_EQ(sidebar::clip_time_text(4000), "0:04.00");

  // NaN fails every ordering comparison, so a plain clamp would hand it on; the table expects 0
  // for it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The clip's own boost comes first, then for a microphone clip the project's, then 0. The option
  // is the button to highlight: 12.3 is close enough to count as the third, while 24 is near none
  // and highlights nothing.
  const struct {
    const char* what;
    vl_project::AudioClipTrack track;
    std::optional<double> clip, project;
    double shown;
    std::optional<std::size_t> option;
  } cases[] = {
      {"the project's boost held at 24", vl_project::AudioClipTrack::Microphone, std::nullopt, 30, 24, std::nullopt},
      {"no project boost", vl_project::AudioClipTrack::Microphone, std::nullopt, std::nullopt, 0, 0},
      {"a boost that is not a number", vl_project::AudioClipTrack::Microphone, std::nullopt, nan, 0, 0},
      {"the clip's own", vl_project::AudioClipTrack::Microphone, 12.3, 6, 12.3, 2},
      {"system audio ignores the project", vl_project::AudioClipTrack::SystemAudio, std::nullopt, 12, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    vl_project::AudioClip x;
    x.track = k.track;
    x.boost_db = k.clip;
    vl_project::AudioConfig audio;
    audio.vl_microphone_boost_db = k.project;
    const double shown = sidebar::audio_clip_boost_db(x, audio);
    EXPECT_DOUBLE_EQ(shown, k.shown);
    EXPECT_EQ(sidebar::boost_option_near(shown), k.option);
  }
}

TEST(AudioClipInspector, VolumeSpeedBoostMuteAndLayers) {
  // The project's boost of 12 applies to this microphone clip until it has one of its own.
  Opened o = open_inspector("audio-clip", [](vl_project::Project& p) { p.config.audio.vl_microphone_boost_db = 12; });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::AudioClip{"mic0"};
  EditorFrames f(o, {1280, 1000});
  f.frame();
  for (const char* label : {"0.5\u00D7", "0.75\u00D7", "1\u00D7", "1.2\u00D7", "1.8\u00D7", "3\u00D7", "8\u00D7"})
    EXPECT_TRUE(f.has(std::string("inspector ") + label)) << label;
  EXPECT_TRUE(f.has("inspector Layer 1"));

  f.click("inspector Move up");  // disabled on the top layer
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  const ui::Rect volume = f.control("inspector Volume");
  // The track runs from 0 to 2, so 0.8 of the way along is a volume of about 1.6.
  f.drag(along(volume, 0.5f), along(volume, 0.8f));
  EXPECT_NEAR(audio_clip_of(e, "mic0").volume, 1.6, 0.05);
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);

  f.click("inspector Off");
  // Off stores an explicit 0 in the clip. An empty value would fall back to the project's 12 and
  // leave the clip boosted.
  EXPECT_EQ(audio_clip_of(e, "mic0").boost_db, 0.0);
  EXPECT_EQ(e.project().config.audio.vl_microphone_boost_db, 12.0);
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);

  f.click("inspector Mute");
  EXPECT_TRUE(audio_clip_of(e, "mic0").muted);
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);

  f.click("inspector 0.75\u00D7");
  EXPECT_DOUBLE_EQ(audio_clip_of(e, "mic0").speed, 0.75);
  EXPECT_EQ(e.status->text, "Audio clip speed 0.75\u00D7");

  f.click("inspector Delete");
  EXPECT_FALSE(e.document.selection.audio_clip());
  EXPECT_EQ(e.status->text, "Removed audio clip");
}

}  // namespace
}  // namespace vorelle::editor
