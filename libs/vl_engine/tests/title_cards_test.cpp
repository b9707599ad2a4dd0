/*
 * Adds, removes and resizes title cards in a scene and checks what that does to the clips and
 * audio around them, then checks which transition is running at a given time. A card is a slice
 * that takes timeline time but no source time, so changing one shifts what lies behind it. Clips
 * with a link are the exception and keep their stored start. The transition tests read the slices
 * together with the segments built from them.
 */
#include "vl_engine/title_cards.h"

#include "scene_fixture.h"
#include "vl_engine/timeline_segments.h"
#include "vl_engine/transitions.h"
#include "vl_json/print.h"
#include "vl_project/track_edits.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_engine::tracks {
namespace {

using namespace vl_engine::testing;
using vl_project::Scene;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Slices 2000..9000 and 9000..12000; a clip at 0, a clip at 3000, a pinned clip at 3000 and an
// audio clip at 500.
Scene slices_with_items() {
  Scene scene;
  scene.slices = {recorded("s1", 2000, 9000), recorded("s2", 9000, 12000)};
  vl_project::Clip pinned = item_clip("pinned", 3000, 1000);
  // The link is what sets this clip apart from the one called late, which has the same start and
  // length.
  pinned.link = vl_project::Link{5000};
  put_clips(scene, {item_clip("early", 0, 1000), item_clip("late", 3000, 1000), pinned});
  vl_project::tracks::write_audio_clips(scene, std::vector{audio_clip("voice", 500, 1000)});
  return scene;
}

TEST(TitleCards, AddAtTheStartMovesItemsAndCentresTheTitle) {
  Scene scene = slices_with_items();
  const auto id = add_title_card(scene, 0, "Hello", 1500);
  ASSERT_TRUE(id);
  ASSERT_EQ(scene.slices.size(), 3u);
  // This reference points into scene.slices, so it holds as long as no slice is added or removed.
  const vl_project::Slice& c = scene.slices[0];
  ASSERT_TRUE(c.card);
  EXPECT_EQ(c.card->duration_ms, 1500);
  EXPECT_EQ(c.card->background, "#0f1220");
  // The card borrows the start of the slice it is put in front of, and equal start and end mean
  // that it uses up no source.
  EXPECT_EQ(c.source_start_ms, 2000);
  EXPECT_EQ(c.source_end_ms, 2000);
  // The slice after the new card had no transition, so it is given one.
  EXPECT_EQ(scene.slices[1].transition, (vl_project::Transition{"crossfade", 600}));
  // Items at or after the insertion point move by the card's 1500 ms: 0 to 1500, 3000 to 4500, and
  // the audio from 500 to 2000.
  EXPECT_EQ(clip_start(scene, "early"), 1500);
  EXPECT_EQ(clip_start(scene, "late"), 4500);
  EXPECT_EQ(clip_start(scene, "pinned"), 3000);
  EXPECT_EQ(audio_start(scene, "voice"), 2000);

  const auto tracks = vl_project::tracks::read_tracks(scene);
  const vl_project::Clip* title = vl_project::tracks::find_clip(tracks, *id);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->output_start_ms, 0);
  // The title starts with the card and lasts exactly as long.
  EXPECT_EQ(title->output_length(), 1500);
  ASSERT_TRUE(title->text);
  EXPECT_EQ(title->text->content, "Hello");
  EXPECT_EQ(title->text->align, "center");
  EXPECT_EQ(title->text->size_ratio, 0.08);
  EXPECT_EQ(title->text->position01, (vl_project::Point{0.5, 0.5}));
  EXPECT_EQ(tracks.back().kind, vl_project::ItemTrackKind::Text);
}

TEST(TitleCards, AddPastTheEndAppendsAndKeepsTransitions) {
  Scene scene = slices_with_items();
  scene.slices[0].transition = vl_project::Transition{"fade-black", 300};
  ASSERT_TRUE(add_title_card(scene, 0, "A", 100));
  // A transition already set on the following slice is not replaced by the default crossfade.
  EXPECT_EQ(scene.slices[1].transition, (vl_project::Transition{"fade-black", 300}));

  Scene end = slices_with_items();
  const double length = timeline::timeline_end(timeline::build_segments(end.slices));
  // An index beyond the list means the end. With no slice behind it to borrow from, the card takes
  // the source end of the last slice, 12000.
  ASSERT_TRUE(add_title_card(end, 99, "B", 100));
  ASSERT_EQ(end.slices.size(), 3u);
  EXPECT_EQ(end.slices[2].source_start_ms, 12000);
  EXPECT_EQ(timeline::build_segments(end.slices)[2].output_start_ms, length);
  EXPECT_FALSE(end.slices[1].transition);
  EXPECT_EQ(clip_start(end, "late"), 3000);  // nothing lies after the end

  Scene empty;
  EXPECT_EQ(insert_card_slice(empty, 0, 800), 0);
  ASSERT_EQ(empty.slices.size(), 1u);
  EXPECT_EQ(empty.slices[0].source_start_ms, 0);
}

TEST(TitleCards, ShortOrBrokenLengthsGiveTheShortestCard) {
  // Anything below 500 ms, NaN included, ends up as 500.
  for (double length : {100.0, 0.0, -3.0, kNaN}) {
    SCOPED_TRACE(length);
    Scene scene = slices_with_items();
    insert_card_slice(scene, 1, length);
    EXPECT_EQ(scene.slices[1].card->duration_ms, 500);
    EXPECT_EQ(clip_start(scene, "late"), 3000);  // before the card at 7000
  }
}

TEST(TitleCards, AddLeavesUnreadableTracksAlone) {
  Scene scene;
  scene.slices = {recorded("s1", 0, 1000)};
  // The track entry has an id and nothing else, so the tracks cannot be read and there is nowhere
  // to put the title.
  put_raw(scene, "vlTracks", R"([{"id":"t"}])");
  const std::string before = vl_json::print_compact(vl_json::Value(scene.extra));
  EXPECT_FALSE(add_title_card(scene, 0, "X", 1000));
  // The refusal has to come before the card is inserted, or the scene would keep a card without
  // its title.
  EXPECT_EQ(scene.slices.size(), 1u);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(scene.extra)), before);
}

TEST(TitleCards, RemoveGathersItemsAtTheCardStart) {
  Scene scene;
  scene.slices = {recorded("s1", 0, 1000), card("c", 1000, 3000), recorded("s2", 1000, 9000)};
  vl_project::Clip pinned = item_clip("pinned", 5000, 100);
  pinned.link = vl_project::Link{1};
  put_clips(scene, {item_clip("inside", 2500, 100), item_clip("after", 5000, 100), pinned,
                    item_clip("before", 999.6, 100)});
  // Index 0 is a recording and index 3 is past the end; both are refused and change nothing.
  EXPECT_FALSE(remove_title_card(scene, 0));
  EXPECT_FALSE(remove_title_card(scene, 3));
  EXPECT_EQ(scene.slices.size(), 3u);
  EXPECT_TRUE(remove_title_card(scene, 1));
  EXPECT_EQ(scene.slices.size(), 2u);
  // The card covers 1000..4000. A clip inside it would land at 2500 - 3000 = -500 and is held at
  // the card's start, while the one at 5000 moves to 2000.
  EXPECT_EQ(clip_start(scene, "inside"), 1000);
  EXPECT_EQ(clip_start(scene, "after"), 2000);
  EXPECT_EQ(clip_start(scene, "pinned"), 5000);
  EXPECT_EQ(clip_start(scene, "before"), 999.6);  // inside the half millisecond: stays
}

TEST(TitleCards, DurationChangeMovesItemsAndStretchesTheTitle) {
  Scene scene;
  scene.slices = {recorded("s1", 0, 1000), card("c", 1000, 3000), recorded("s2", 1000, 9000)};
  // The clip title matches the card's start and length and so counts as its title. The clip off
  // starts 0.6 ms late, more than the half millisecond allowed, and must keep its length.
  put_clips(scene, {item_clip("title", 1000, 3000, true), item_clip("off", 1000.6, 3000 - 0.6, true),
                    item_clip("at_end", 4000, 100), item_clip("between", 4500, 100)});
  vl_project::tracks::write_audio_clips(scene, std::vector{audio_clip("a", 4000, 100)});
  set_card_duration(scene, 1, 5000);
  EXPECT_EQ(scene.slices[1].card->duration_ms, 5000);
  // The card's end moves from 4000 to 6000, and an item exactly at the old end moves along with
  // it.
  EXPECT_EQ(clip_start(scene, "at_end"), 6000);
  EXPECT_EQ(clip_start(scene, "between"), 6500);
  EXPECT_EQ(audio_start(scene, "a"), 6000);
  const auto tracks = vl_project::tracks::read_tracks(scene);
  EXPECT_EQ(vl_project::tracks::find_clip(tracks, "title")->output_length(), 5000);
  EXPECT_EQ(vl_project::tracks::find_clip(tracks, "off")->output_length(), 3000 - 0.6);

  // Shrinking gathers what lay between the new and the old end at the new end.
  set_card_duration(scene, 1, 1000);  // [1000, 6000] -> [1000, 2000]
  // Both items lay at or behind the old end of 6000, so they move back by the full 4000 ms and
  // keep their distance of 500.
  EXPECT_EQ(clip_start(scene, "at_end"), 2000);
  EXPECT_EQ(clip_start(scene, "between"), 2500);
  EXPECT_EQ(vl_project::tracks::find_clip(vl_project::tracks::read_tracks(scene), "title")->output_length(), 1000);

  const Scene before = scene;
  set_card_duration(scene, 0, 9000);  // not a card
  EXPECT_EQ(scene, before);
}

}  // namespace
}  // namespace vl_engine::tracks

namespace vl_engine::timeline {
namespace {

using namespace vl_engine::testing;

TEST(Transitions, ProgressRunsFromTheSegmentStart) {
  std::vector<vl_project::Slice> slices = {recorded("a", 0, 2000), recorded("b", 0, 200), recorded("c", 0, 20000)};
  slices[1].transition = vl_project::Transition{"crossfade", 300};
  const auto segments = build_segments(slices);  // b at [2000, 2200], c at [2200, 22200]
  // The progress starts at 0 on the first millisecond of the segment that carries the transition,
  // not in the segment before it.
  EXPECT_EQ(transition_at(slices, segments, 2000), (ActiveTransition{"crossfade", 1, 0}));
  // The 300 ms asked for are cut to the segment's 200, so 100 ms in is half way.
  EXPECT_EQ(transition_at(slices, segments, 2100), (ActiveTransition{"crossfade", 1, 0.5f}));
  EXPECT_EQ(transition_at(slices, segments, 2200), std::nullopt);
  EXPECT_EQ(transition_at(slices, segments, 1999), std::nullopt);
  EXPECT_EQ(transition_at(slices, {}, 0), std::nullopt);
  EXPECT_EQ(transition_at({}, segments, 2100), std::nullopt);  // segments of another list

  struct Case {
    double duration, at;
    bool active;
  };
  // The length is kept between 1 and 2000 ms: a duration of 0 is over at 2201, and one of 10000 is
  // over at 4200.
  const Case kCases[] = {{0, 2200.5, true}, {0, 2201, false}, {10000, 4199, true}, {10000, 4200, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.duration);
    // A transition does not change the length of a slice, so the segments built above remain
    // valid.
    slices[2].transition = vl_project::Transition{"fade-black", c.duration};
    EXPECT_EQ(transition_at(slices, segments, c.at).has_value(), c.active);
  }
  // A progress a hair below 1 never reads as 1 once narrowed.
  slices[2].transition = vl_project::Transition{"blur", 2000};
  // The progress is about 1 - 5e-13, which a plain conversion to float would round to 1.
  const auto near_end = transition_at(slices, segments, 4200 - 1e-9);
  ASSERT_TRUE(near_end);
  EXPECT_LT(near_end->progress, 1.0f);
}

}  // namespace
}  // namespace vl_engine::timeline
