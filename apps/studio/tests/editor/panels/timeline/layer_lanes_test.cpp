// The layer lanes and the layer item drag: labels, what is drawn and how, the place a frame
// proposes (moves held on the timeline, trims held to the media and to 200 ms), which places
// pass (neighbours, groups), and the drag carried through an editor (re-pinning, one undo step,
// nothing when unmoved) and through headless frames.
#include "app/editor/editor.h"
#include "app/editor/layer_edits.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "app/editor/panels/timeline/layer_placement.h"
#include "support/editor_fixture.h"
#include "support/timeline_frames.h"

#include <gtest/gtest.h>

namespace vorelle::timeline::layer_lanes_testing {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using vl_project::Clip;
using vl_project::Track;

// Releases the current GPU context after each test, and also after one that a failed ASSERT left
// early, since gtest runs TearDown either way.
class LayerLanes : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

Clip item(std::string id, double start, double length, double speed = 1, double source_start = 0) {
  Clip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.source_start_ms = source_start;
  c.source_end_ms = source_start + length * speed;
  c.speed = speed;
  c.text = vl_project::TextStyle{};
  return c;
}

// Works on its own copy, so the caller's clip stays ungrouped and can be used for both cases.
Clip grouped(Clip c, const char* group) {
  c.extra.insert("vlGroup", vl_json::Value(std::string(group)));
  return c;
}

// Makes a text track; a test that needs another kind overwrites it afterwards.
Track row(std::string id, std::vector<Clip> clips) {
  Track t;
  t.id = std::move(id);
  t.kind = vl_project::ItemTrackKind::Text;
  t.clips = std::move(clips);
  return t;
}

// Fills the drag by hand, without an editor or begin_layer_drag, so the group stays empty unless a
// test sets it. An empty media length means that no file bounds the trims.
timeline::LayerDrag drag_of(const Clip& c, timeline::LayerDragMode mode, double grab = 0, std::optional<double> media = std::nullopt) {
  timeline::LayerDrag d;
  d.item = c;
  d.item_id = c.id;
  d.mode = mode;
  d.grab_offset_ms = grab;
  d.media_length_ms = media;
  return d;
}

// Calls propose on a 10000 ms timeline and compares the whole place: output start, source start,
// source end. An empty result means that the frame proposes nothing.
TEST_F(LayerLanes, ProposalsKeepMovesOnTheTimelineAndTrimsWithinTheirBounds) {
  struct Case {
    const char* name;
    timeline::LayerDrag drag;
    double t;
    std::optional<timeline::LayerPlace> want;
  };
  const Clip text = item("a", 1000, 2000);                  // 1000..3000
  const Clip fast = item("b", 1000, 2000, 2);               // source 0..4000 at 2x
  const Clip video = item("v", 1000, 2000, 1, 500);         // source 500..2500 of a 4000 ms file
  const Clip short_one = item("s", 1000, 150);              // shorter than a trim may make
  // Moves subtract the grab offset before they are held: 4500 - 500 gives 4000, while 9900 - 500 =
  // 9400 is held to 10000 - 2000 = 8000. A start trim keeps the output end, and without a media
  // length the source span begins at 0 again: at 2x, a start at 2000 leaves 1000 ms to the end at
  // 3000, so the source becomes 0..2000. With a file the source start moves along: the video has
  // 500 ms before its in point, so its start can go back from 1000 to 500 and no further.
  const Case cases[] = {
      {"move before 0 stops at 0", drag_of(text, timeline::LayerDragMode::Move, 500), 100, timeline::LayerPlace{0, 0, 2000}},
      {"move past the end stops its end there", drag_of(text, timeline::LayerDragMode::Move, 500), 9900, timeline::LayerPlace{8000, 0, 2000}},
      {"move follows the pointer", drag_of(text, timeline::LayerDragMode::Move, 500), 4500, timeline::LayerPlace{4000, 0, 2000}},
      {"text start stretches to 0", drag_of(text, timeline::LayerDragMode::TrimStart), -50, timeline::LayerPlace{0, 0, 3000}},
      {"start keeps 200 ms", drag_of(text, timeline::LayerDragMode::TrimStart), 2950, timeline::LayerPlace{2800, 0, 200}},
      {"start at 2x keeps the end", drag_of(fast, timeline::LayerDragMode::TrimStart), 2000, timeline::LayerPlace{2000, 0, 2000}},
      {"video start stops at its first frame", drag_of(video, timeline::LayerDragMode::TrimStart, 0, 4000), 0,
       timeline::LayerPlace{500, 0, 2500}},
      {"video end stops at the file's end", drag_of(video, timeline::LayerDragMode::TrimEnd, 0, 4000), 9000,
       timeline::LayerPlace{1000, 500, 4000}},
      {"text end stops at the timeline's end", drag_of(text, timeline::LayerDragMode::TrimEnd), 12000,
       timeline::LayerPlace{1000, 0, 9000}},
      {"end keeps 200 ms", drag_of(fast, timeline::LayerDragMode::TrimEnd), 0, timeline::LayerPlace{1000, 0, 400}},
      {"crossed start bounds skip the frame", drag_of(short_one, timeline::LayerDragMode::TrimStart, 0, 4000), 900,
       std::nullopt},
      {"crossed end bounds skip the frame", drag_of(item("e", 9900, 100), timeline::LayerDragMode::TrimEnd), 9950,
       std::nullopt},
  };
  // The crossed cases have no valid edge at all. The 150 ms item may start no earlier than 1000,
  // where its source is at 0, and no later than 1150 - 200 = 950. The item at 9900 would need its
  // end at 10100 or later, beyond the timeline's 10000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timeline::propose(c.drag, c.t, 10000), c.want);
  }
}

// Checks passes alone, with places given directly, so nothing here depends on how propose clamps
// them.
TEST_F(LayerLanes, PlacesRefuseOverlapsButTouchingEdgesAndGroupsMoveAllOrNothing) {
  const Clip a = item("a", 1000, 2000), b = item("b", 4000, 2000);
  const std::vector<Track> tracks = {row("t1", {a, b})};
  const timeline::LayerDrag d = drag_of(a, timeline::LayerDragMode::Move);
  // Every tried place keeps a's 2000 ms, so a start of 2001 ends at 4001, 1 ms into b and over the
  // tolerance.
  const auto at = [](double s) { return timeline::LayerPlace{s, 0, 2000}; };
  EXPECT_TRUE(timeline::passes(d, at(2000.4), tracks, {}, 10000));   // touches b within 0.5 ms
  EXPECT_FALSE(timeline::passes(d, at(2001), tracks, {}, 10000));
  EXPECT_FALSE(timeline::passes(d, at(4500), tracks, {}, 10000));
  EXPECT_TRUE(timeline::passes(d, at(6000), tracks, {}, 10000));     // past the neighbour
  // Another row does not matter, and a pinned neighbour whose moment is gone takes no room.
  Clip pinned = b;
  // The item still has its stored start of 4000, which would collide; the unresolved link is what
  // takes it out of the check.
  pinned.link = vl_project::Link{99999};
  EXPECT_TRUE(timeline::passes(d, at(4500), {row("t1", {a}), row("t2", {b})}, {}, 10000));
  EXPECT_TRUE(timeline::passes(d, at(4500), {row("t1", {a, pinned})}, {}, 10000));

  // g1 = {a on t1, c on t2}; d on t2 is in the way of c moved by +2500, x on t1 of a moved by +5000.
  const Clip ga = grouped(a, "g1"), gc = grouped(item("c", 500, 1000), "g1");
  const std::vector<Track> groups = {row("t1", {ga, item("x", 7000, 500)}), row("t2", {gc, item("d", 3000, 500)})};
  timeline::LayerDrag g = drag_of(ga, timeline::LayerDragMode::Move);
  // The group holds the other members, not the dragged item. Each is shifted by the distance of a
  // from its own start at 1000: at(3500) is +2500 and takes c from 500 to 3000, right onto d,
  // although a itself has room in its row.
  g.group = {gc};
  EXPECT_TRUE(timeline::passes(g, at(1500), groups, {}, 10000));
  EXPECT_FALSE(timeline::passes(g, at(3500), groups, {}, 10000));   // c would cover d
  EXPECT_FALSE(timeline::passes(g, at(6000), groups, {}, 10000));   // a would cover x
  EXPECT_TRUE(timeline::passes(g, at(600), groups, {}, 10000));     // c starts at 100
  // The tolerance also applies at the timeline's start: 499.6 is a shift of -500.4, which puts c
  // at -0.4, while 499 puts it at -1 and is refused.
  EXPECT_TRUE(timeline::passes(g, at(499.6), groups, {}, 10000));   // c at -0.4: allowed, placed at 0
  EXPECT_FALSE(timeline::passes(g, at(499), groups, {}, 10000));    // c would leave the timeline
  g.group.clear();
  EXPECT_TRUE(timeline::passes(g, at(3500), groups, {}, 10000));   // alone, only a's row counts
}

// Reads the tracks from the project on each call and returns copies, so a result doesn't follow
// later edits; call it again after each one.
std::vector<Clip> clips_of(const editor::Editor& ed) {
  std::vector<Clip> all;
  for (const auto& t : vl_project::tracks::read_tracks(ed.project().scenes.front()))
    all.insert(all.end(), t.clips.begin(), t.clips.end());
  return all;
}

// The pointer leads into the vector passed in, or is null for an unknown id. With a temporary from
// clips_of it is valid only until the end of the full expression, so copy the clip or read the
// field there and don't keep the pointer.
const Clip* find(const std::vector<Clip>& clips, const std::string& id) {
  for (const auto& c : clips)
    if (c.id == id) return &c;
  return nullptr;
}

// Carries one drag through its whole life: begin, frames with the button held, release, undo. The
// third argument of apply_layer_drag is whether the button is still held, the last the time under
// the pointer, if there is one.
TEST_F(LayerLanes, ADragEditsLiveKeepsTheLastPlaceThatFitAndLeavesOneUndoStep) {
  auto ed = open_fixture("layer-drag-live", [](vl_project::Project& p) {
    slices_of(p, {{0, 10000}});
    // An ungrouped item on c's row that ends at 1500, so c moved by +500 just touches its end.
    Clip m = item("m", 500, 1000);
    m.text.reset();
    m.media = "img";
    vl_project::tracks::write_tracks(
        p.scenes.front(), {row("t1", {grouped(item("a", 1000, 2000), "g"), item("b", 4000, 2000)}),
                           row("t2", {grouped(item("c", 1000, 1000), "g"), m})});
  });
  ASSERT_TRUE(ed.editor);
  // A copy from before the first drag. The later drags start from it too, which holds because the
  // undo brings the project's item back to 1000.
  const Clip a = *find(clips_of(*ed), "a");
  timeline::begin_layer_drag(ed->view(), ed.panels->main_area.layer_drag, a, timeline::LayerDragMode::Move, 500);
  ASSERT_TRUE(ed.panels->main_area.layer_drag);
  // The group is collected across tracks and leaves out the dragged item itself.
  ASSERT_EQ(ed.panels->main_area.layer_drag->group.size(), 1u);
  EXPECT_EQ(ed.panels->main_area.layer_drag->group.front().id, "c");
  EXPECT_FALSE(ed.panels->main_area.layer_drag->media_length_ms);

  EXPECT_TRUE(timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 2000));  // a to 1500, c to 1500
  EXPECT_EQ(find(clips_of(*ed), "a")->output_start_ms, 1500);
  EXPECT_EQ(find(clips_of(*ed), "c")->output_start_ms, 1500);
  // The pointer at 3000 less the grab of 500 proposes 2500..4500, which runs into b at 4000. The
  // call still returns true: a refused frame doesn't end the drag, and c doesn't move on without
  // a.
  EXPECT_TRUE(timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 3000));  // a over b: refused, both stay
  EXPECT_EQ(find(clips_of(*ed), "a")->output_start_ms, 1500);
  // A frame without a time keeps the drag alive as well, so the next one can go on from the last
  // place.
  EXPECT_TRUE(timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, std::nullopt));
  EXPECT_TRUE(timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 7000));  // past b
  EXPECT_EQ(find(clips_of(*ed), "a")->output_start_ms, 6500);
  EXPECT_EQ(find(clips_of(*ed), "c")->output_start_ms, 6500);
  // The project has already changed on screen, but the step is recorded only at release.
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  EXPECT_FALSE(timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, false, 7000));
  EXPECT_FALSE(ed.panels->main_area.layer_drag);
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  // One undo must bring back both members, as they moved under a single step.
  ed->undo();
  EXPECT_EQ(find(clips_of(*ed), "a")->output_start_ms, 1000);
  EXPECT_EQ(find(clips_of(*ed), "c")->output_start_ms, 1000);

  // Alone, and released where it began: no group, no undo step.
  timeline::begin_layer_drag(ed->view(), ed.panels->main_area.layer_drag, a, timeline::LayerDragMode::Move, 0, true);
  // The last argument of begin_layer_drag asks for the item alone, so the group stays empty
  // although a still carries the key "g".
  EXPECT_TRUE(ed.panels->main_area.layer_drag->group.empty());
  EXPECT_TRUE(ed.panels->main_area.layer_drag->alone);
  timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 1000);
  timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, false, std::nullopt);
  // Empty because the earlier step was undone and this drag ended at the start it began from.
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  // Trims take no group.
  timeline::begin_layer_drag(ed->view(), ed.panels->main_area.layer_drag, a, timeline::LayerDragMode::TrimEnd, 300);
  EXPECT_TRUE(ed.panels->main_area.layer_drag->group.empty());
  // The 300 passed in is dropped for a trim: the edge follows the pointer itself, not the point
  // where the item was grabbed.
  EXPECT_EQ(ed.panels->main_area.layer_drag->grab_offset_ms, 0);
}

// Follows a pinned item through the two outcomes of a move: over the recording its link is set to
// the moment now under its start, over a title card there is no such moment and the link goes.
TEST_F(LayerLanes, AMovedPinRefollowsTheRecordingAndATitleCardUnpinsIt) {
  auto ed = open_fixture("layer-drag-pins", [](vl_project::Project& p) {
    slices_of(p, {{0, 4000}, {6000, 10000}});  // 4000 ms of the recording cut out
    Clip pinned = item("p", 0, 1000);
    pinned.text.reset();
    pinned.media = "img";
    // Source 7000 lies 1000 ms into the second slice, which plays from 4000, so the pin first
    // plays at 5000; the 3000 ms card put before that slice moves it to 8000. The stored start of
    // 0 plays no part.
    pinned.link = vl_project::Link{7000};
    Track overlay = vl_project::tracks::new_overlay_track();
    overlay.clips = {pinned};
    vl_project::tracks::write_tracks(p.scenes.front(), {overlay});
  });
  ASSERT_TRUE(ed.editor);
  editor::add_title_card((*ed).view(), 1);  // a card at 4000..7000, its title on a text row; the pin plays at 8000
  // Drops the step of adding the card, so that the count below is the drag's alone.
  ed->document.history.clear();
  const Clip p = *find(clips_of(*ed), "p");
  timeline::begin_layer_drag(ed->view(), ed.panels->main_area.layer_drag, p, timeline::LayerDragMode::Move, 0);
  EXPECT_EQ(ed.panels->main_area.layer_drag->item.output_start_ms, 8000);  // where the timeline shows it
  timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 9000);
  ASSERT_TRUE(find(clips_of(*ed), "p")->link);
  // The second slice now plays from 7000 and begins at source 6000, so output 9000 is source 6000
  // + 2000 = 8000.
  EXPECT_EQ(find(clips_of(*ed), "p")->link->source_ms, 8000);
  EXPECT_EQ(find(clips_of(*ed), "p")->output_start_ms, 9000);
  timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, true, 5000);  // onto the card
  EXPECT_FALSE(find(clips_of(*ed), "p")->link);
  timeline::apply_layer_drag(ed->view(), ed.panels->main_area.layer_drag, false, std::nullopt);
  // Two places were written, one with a link and one without, yet the drag is one step, and
  // undoing it returns the link from before the drag.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  ed->undo();
  ASSERT_TRUE(find(clips_of(*ed), "p")->link);
  EXPECT_EQ(find(clips_of(*ed), "p")->link->source_ms, 7000);
}

// Covers the text shown for an item, then which tracks and items get a place in the lanes.
TEST_F(LayerLanes, LabelsAndWhatIsPlaced) {
  EXPECT_EQ(timeline::text_label("Your *title* here"), "Your title here");
  EXPECT_EQ(timeline::text_label("two\nlines"), "two lines");
  vl_project::MediaItem clip_png;
  clip_png.id = "m1";
  clip_png.path = "media/1712-clip-a.png";
  vl_project::MediaItem bare = clip_png;
  bare.id = "m2";
  bare.path = "plain.png";
  // The label is the file name without its folder and without the leading "1712-"; a name with no
  // such prefix stays whole. A missing id and one that matches no media item both fall back to
  // "Media".
  EXPECT_EQ(timeline::media_label("m1", {clip_png, bare}), "clip-a.png");
  EXPECT_EQ(timeline::media_label("m2", {clip_png, bare}), "plain.png");
  EXPECT_EQ(timeline::media_label("gone", {clip_png}), "Media");
  EXPECT_EQ(timeline::media_label(std::nullopt, {clip_png}), "Media");

  // A pin whose moment is cut out is not placed; other tracks than texts and overlays are no rows.
  vl_project::Scene scene;
  scene.slices = {vl_project::Slice{}, vl_project::Slice{}};
  scene.slices[0].source_start_ms = 0;
  scene.slices[0].source_end_ms = 4000;
  scene.slices[1].source_start_ms = 5000;
  scene.slices[1].source_end_ms = 9000;
  Clip cut = item("cut", 0, 500);
  // Source 4500 falls in the gap between the slices, 4000..5000, so this moment plays nowhere.
  cut.link = vl_project::Link{4500};
  Clip kept = item("kept", 0, 500);
  kept.link = vl_project::Link{6000};
  Track audio = row("au", {item("x", 0, 100)});
  audio.kind = vl_project::ItemTrackKind::Audio;
  vl_project::tracks::write_tracks(scene, {row("t1", {cut, kept}), audio});
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  const timeline::LayerPlacement placed = timeline::place_layers(scene, segments, 7);
  ASSERT_EQ(placed.rows.size(), 1u);
  ASSERT_EQ(placed.rows[0].items.size(), 1u);
  EXPECT_EQ(placed.rows[0].items[0].clip.id, "kept");
  // The second slice plays from 4000 and begins at source 5000, so source 6000 plays at 5000, not
  // at the stored start of 0.
  EXPECT_EQ(placed.rows[0].items[0].start_ms, 5000);
}

constexpr ui::Vec2 kLanesSize{800, 320};
constexpr float kLayers = 128;  // the first row's top without an audio block

// Reads the painted shapes back to check sizes and colours, then clicks the same items.
TEST_F(LayerLanes, AZeroLengthItemIsTwoAndAHalfPixelsAndAHiddenTrackIsDimmed) {
  timeline::testing::TimelineFrames f("layer-lanes-looks", [](vl_project::Project& p) {
    slices_of(p, {{0, 10000}});
    Track hidden = row("t2", {item("h", 4000, 2000)});
    hidden.hidden = true;
    vl_project::tracks::write_tracks(p.scenes.front(), {row("t1", {item("zero", 2000, 0)}), hidden});
  }, kLanesSize);
  ASSERT_TRUE(f.ed.editor);
  const auto rec = f.painted();
  const auto palette = widgets::theme::ACTIVE_PALETTE.read();
  const auto fills = rec.all<ui::shape::FillRect>();
  // Tells item bodies from other fills by their exact top and a corner radius of 2; a change of
  // either in the painting makes the search come up empty.
  const auto body_at = [&](float y) {
    return std::find_if(fills.begin(), fills.end(), [&](const auto& r) { return r.rect.min.y == y && r.radius == 2; });
  };
  const auto zero = body_at(kLayers + 3);
  ASSERT_NE(zero, fills.end());
  EXPECT_FLOAT_EQ(zero->rect.width(), 2.5f);
  EXPECT_FLOAT_EQ(zero->rect.min.x, f.x(2000) + 1.5f);
  // Rows are 44 px apart and a body begins 3 px below its row's top.
  const auto dim = body_at(kLayers + 44 + 3);
  ASSERT_NE(dim, fills.end());
  // The dimming for a hidden track multiplies with the body's usual scaling and doesn't replace
  // it.
  EXPECT_EQ(dim->color, ui::scaled(ui::scaled(palette.colors[19], 0.4f), 0.26f));

  // The zero-length item can still be selected and moved; a click on its row elsewhere seeks.
  f.click({f.x(2000) + 2.5f, kLayers + 20});
  // The body spans 1.5 to 4 px right of the item's time, so a click at 2.5 px lands on it.
  EXPECT_EQ(f.ed->document.selection.layer_item(), "zero");
  f.click({f.x(8000), kLayers + 20});
  EXPECT_NEAR(f.ed->playhead, 8000, 20);
  // Seeking on an empty part of the row leaves the selection as it was.
  EXPECT_EQ(f.ed->document.selection.layer_item(), "zero");
}

// Drives drags by mouse through whole frames, so handle widths and pixel rounding count too; hence
// the tolerances of about a pixel's time.
TEST_F(LayerLanes, APressDragOnTheBodyMovesAndOnTheOuterPixelsTrims) {
  timeline::testing::TimelineFrames f("layer-lanes-drags", [](vl_project::Project& p) {
    slices_of(p, {{0, 10000}});
    vl_project::tracks::write_tracks(p.scenes.front(), {row("t1", {item("a", 2000, 2000)})});
  }, kLanesSize);
  ASSERT_TRUE(f.ed.editor);
  const float y = kLayers + 20;
  // Reads the project anew on each call, so it shows the item after the latest drag or undo.
  const auto a = [&] { return *find(clips_of(*f.ed), "a"); };
  const double per_px = 1000 / f.state.px_per_s;

  f.drag({f.x(3000), y}, {f.x(3000) + 50, y + 60});  // far below: it stays in its row
  EXPECT_NEAR(a().output_start_ms, 2000 + 50 * per_px, 2);
  EXPECT_NEAR(a().output_length(), 2000, 0.001);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(f.ed->document.selection.layer_item(), "a");
  // Puts the item back at 2000..4000, so that each drag is measured from the same place.
  f.ed->undo();

  // A trimmed edge goes to the time under the pointer.
  f.drag({f.x(2000) + 3, y}, {f.x(2000) + 3 - 40, y});  // the start handle
  // The press is 3 px inside the edge and the release 40 px further left, which is 37 px before
  // the old edge. The edge jumps to the pointer, so the start moves by 37 px, not 40.
  EXPECT_NEAR(a().output_start_ms, 2000 - 37 * per_px, per_px);
  EXPECT_NEAR(a().output_end_ms(), 4000, 2);
  f.ed->undo();
  f.drag({f.x(4000) - 3, y}, {f.x(4000) - 3 + 40, y});  // the end handle
  EXPECT_EQ(a().output_start_ms, 2000);
  EXPECT_NEAR(a().output_end_ms(), 4000 + 37 * per_px, per_px);
  // The move and the start trim were undone, so the end trim is the one step left.
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);

  // A press released where it began records nothing.
  f.click({f.x(3000), y});
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);
  EXPECT_FALSE(f.ed.panels->main_area.layer_drag);
}

}  // namespace
}  // namespace vorelle::timeline::layer_lanes_testing
