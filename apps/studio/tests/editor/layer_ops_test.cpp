/*
 * Runs the layer and title-card edits on an `Editor` opened from a small fixture project, then
 * reads back the project, selection, status text and undo history. The edits go through `e.view()`
 * and change the first scene in place, so the later checks in a test build on the steps before
 * them, and the undo counts are running totals. The pin test is different: it works on a bare clip
 * and a hand-made segment, with no editor. The drag test looks at the state a drag begins with and
 * expects no undo step from it.
 */
#include "app/editor/layer_edits.h"
#include "app/editor/layer_groups.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "support/layer_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;
using vl_project::tracks::group_text;

// Copies the text into an owned string, so the result does not depend on the clip's lifetime. A
// missing key stays nullopt and cannot be mistaken for an empty text.
std::optional<std::string> key(const vl_project::Clip& c, const char* name) {
  const auto k = group_text(c, name);
  return k ? std::optional<std::string>(std::string(*k)) : std::nullopt;
}

TEST(LayerOps, UngroupAndGroupAgainMoveTheKeyOnEveryMember) {
  auto a = title_item("a", 0, 1000, "A"), b = title_item("b", 0, 1000, "B"), c = picture_item("c", 0, 1000);
  for (auto* x : {&a, &b, &c}) group(*x, "g1");
  Opened o = open_layers("layer-ops-groups", {text_track({a, b}), overlay_track({c})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Asked through one member, `group_of` gives the whole group across both tracks, the asked item
  // included, in track order: a, b, then c.
  const auto members = editor::group_of(e.project().scenes, "b");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].id, "a");
  EXPECT_EQ(members[2].id, "c");

  // Ungrouping keeps the id under `vlWasGroup`. Without that trace the later call with "g1" would
  // have no way to find its former members.
  editor::set_grouped(e.view(), "g1", false);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_FALSE(key(item_of(e, id), "vlGroup")) << id;
    EXPECT_EQ(key(item_of(e, id), "vlWasGroup"), "g1") << id;
  }
  EXPECT_EQ(e.status->text, "Ungrouped: each part moves on its own");
  EXPECT_EQ(editor::group_of(e.project().scenes, "b").size(), 1u);  // alone now

  editor::set_grouped(e.view(), "g1", true);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(key(item_of(e, id), "vlGroup"), "g1") << id;
    EXPECT_FALSE(key(item_of(e, id), "vlWasGroup")) << id;
  }
  EXPECT_EQ(e.status->text, "Grouped: the parts move together");
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
  // Undo takes back the regrouping alone, for every member at once, leaving one undo step and one
  // redo step.
  e.undo();
  EXPECT_EQ(key(item_of(e, "c"), "vlWasGroup"), "g1");

  editor::set_grouped(e.view(), "nobody", true);  // still a step with its status
  // One step was left after the undo and this call adds one, so 2 again; recording it also drops
  // the redo step.
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
  EXPECT_TRUE(e.document.history.redo_steps().empty());
}

TEST(LayerOps, AddingAPictureTwiceKeepsOneMediaItem) {
  Opened o = open_layers("layer-ops-add", {});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Empties the media list first, so the count below comes from the two adds alone.
  vl_project::tracks::write_media(e.project().scenes.front(), {});
  auto other = picture_media();
  // Both entries come from `picture_media()` and differ in the path alone, so the path tells which
  // one was kept.
  other.path = "elsewhere.png";
  editor::add_layer_item(e.view(), picture_item("p1", 0, 1000), picture_media());
  editor::add_layer_item(e.view(), picture_item("p2", 0, 1000), other);
  const auto media = vl_project::tracks::read_media(e.project().scenes.front());
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].path, "pic.png");  // the first entry kept
  EXPECT_TRUE(has_item(e, "p1"));
  EXPECT_TRUE(has_item(e, "p2"));
  for (const auto& t : tracks_of(e)) EXPECT_EQ(t.role, "overlay");
  EXPECT_EQ(e.document.selection.layer_item(), "p2");
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
  e.undo();
  EXPECT_FALSE(has_item(e, "p2"));
}

TEST(LayerOps, DeleteRemovesOneItemAndReportsEvenForAnUnknownId) {
  auto a = title_item("a", 0, 1000, "A"), b = title_item("b", 0, 1000, "B");
  group(a, "g");
  group(b, "g");
  Opened o = open_layers("layer-ops-delete", {text_track({a, b})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Selected first, so that the delete has a selection to clear.
  e.select_layer_item("a");
  editor::delete_layer_item(e.view(), "a");
  EXPECT_FALSE(has_item(e, "a"));
  EXPECT_TRUE(has_item(e, "b"));  // the rest of its group stays
  EXPECT_FALSE(e.document.selection.layer_item());
  EXPECT_EQ(e.status->text, "Removed");
  editor::delete_layer_item(e.view(), "gone");
  // The unknown id removes nothing but still records a step: 1 + 1 = 2. The track stays because b
  // is still on it.
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
  EXPECT_EQ(tracks_of(e).size(), 1u);
}

TEST(LayerOps, APinnedItemStartsWhereItsMomentPlays) {
  // The one kept segment maps source 2000..9000 to output 0..7000 at normal speed, so output =
  // source - 2000.
  vl_engine::TimelineSegment kept;
  kept.output_start_ms = 0;
  kept.source_start_ms = 2000;  // the first 2000 ms were cut
  kept.source_end_ms = 9000;
  kept.output_end_ms = 7000;
  kept.time_scale = 1;
  auto c = title_item("t", 5000, 6000, "T");
  EXPECT_EQ(editor::shown_start(c, std::vector{kept}), 5000);
  c.link = vl_project::Link{5000};
  // The link wins over the stored start: 5000 - 2000 = 3000.
  EXPECT_EQ(editor::shown_start(c, std::vector{kept}), 3000);
  c.link = vl_project::Link{1000};  // its moment was cut: the stored start
  EXPECT_EQ(editor::shown_start(c, std::vector{kept}), 5000);

  c.link = vl_project::Link{5000};
  // Unpinning writes the shown start into the stored one, so the item stays at 3000 and does not
  // jump back to 5000.
  editor::set_pinned(c, std::vector{kept}, false);
  EXPECT_FALSE(c.link);
  EXPECT_EQ(c.output_start_ms, 3000);
  // Pinning maps the other way, from output 3000 to source 3000 + 2000 = 5000.
  editor::set_pinned(c, std::vector{kept}, true);
  ASSERT_TRUE(c.link);
  EXPECT_EQ(c.link->source_ms, 5000);
  editor::set_pinned(c, {}, true);  // no timeline: no moment to pin to
  EXPECT_FALSE(c.link);
}

TEST(LayerOps, ATimelineDragStartsFromWhereTheItemPlays) {
  auto video = picture_item("v", 500, 1500);
  video.media = "vid";
  auto pinned = title_item("t", 2500, 3500, "Pinned");
  // Pinned to source 2500. With source 2000..4000 as the only slice, that moment plays at output
  // 500.
  pinned.link = vl_project::Link{2500};
  group(pinned, "g");
  auto member = title_item("m", 2600, 3000, "Member");
  group(member, "g");
  Opened o = open_layers("layer-ops-drag", {text_track({pinned}), text_track({member}), overlay_track({video})},
                         [](vl_project::Project& p) {
                           slices_of(p, {{2000, 4000}});  // 2000 ms cut before the pin
                           auto m = picture_media();
                           m.id = "vid";
                           m.kind = vl_project::MediaKind::Video;
                           m.duration_ms = 8000;
                           vl_project::tracks::write_media(p.scenes.front(), {picture_media(), m});
                         });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // The drag lives in the panels' state, and each `begin_layer_drag` below replaces the one
  // before.
  std::optional<timeline::LayerDrag>& drag = o.panels->main_area.layer_drag;
  timeline::begin_layer_drag(e.view(), drag, item_of(e, "t"), timeline::LayerDragMode::Move, 0);
  ASSERT_TRUE(drag);
  // The drag's copy of the item carries the shown start, 2500 - 2000 = 500, not the stored 2500.
  // Moving from the stored value would make the item jump as the drag begins.
  EXPECT_EQ(drag->item.output_start_ms, 500);
  EXPECT_FALSE(drag->media_length_ms);
  // The group list holds the other members, here "m"; the dragged item is kept apart in
  // `drag->item`.
  EXPECT_EQ(drag->group.size(), 1u);
  // The last argument leaves the group out, so a grouped item can be dragged alone.
  timeline::begin_layer_drag(e.view(), drag, item_of(e, "t"), timeline::LayerDragMode::Move, 0, true);
  EXPECT_TRUE(drag->group.empty());
  timeline::begin_layer_drag(e.view(), drag, item_of(e, "v"), timeline::LayerDragMode::Move, 0);
  // The length is found in the scene's media list through the clip's media id, "vid".
  EXPECT_EQ(drag->media_length_ms, 8000);
  EXPECT_TRUE(e.document.history.undo_steps().empty());
}

TEST(TitleCardOps, ACardAtTheStartIsSelectedWithItsTitle) {
  Opened o = open_layers("card-ops-add", {});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const auto before = e.project().clone();
  editor::add_title_card(e.view(), 0);
  const auto& slices = e.project().scenes.front().slices;
  ASSERT_EQ(slices.size(), 2u);
  ASSERT_TRUE(slices[0].card);
  EXPECT_EQ(slices[0].card->duration_ms, 3000);
  // The playhead goes 1200 ms into the card: 0 + 1200 here, 3000 + 1200 when the card follows the
  // clip.
  EXPECT_EQ(e.playhead, 1200);
  ASSERT_TRUE(e.document.selection.layer_item());
  EXPECT_EQ(item_of(e, *e.document.selection.layer_item()).text->content, "Your *title* here");
  EXPECT_EQ(e.status->text, "Added a title card: write its words in the sidebar");
  // The card and its title are one step, so a single undo must restore a project equal to the
  // clone.
  ASSERT_EQ(e.document.history.undo_steps().size(), 1u);
  e.undo();
  EXPECT_TRUE(vl_project::Project::eq(e.project(), before));

  editor::add_title_card(e.view(), 1);  // after the last clip: the playhead stays inside the timeline
  EXPECT_EQ(e.playhead, 3000 + 1200);
  EXPECT_LE(e.playhead, e.timeline_end());
}

TEST(TitleCardOps, RemovingACardTakesTheTitlesInsideIt) {
  auto exact = title_item("exact", 10000, 13000, "In");
  // Ends 0.3 ms past the card's end at 13000 and still counts as inside: the comparison has to
  // tolerate fractions of a millisecond.
  auto nearly = title_item("nearly", 10000.4, 13000.3, "Nearly in");
  auto across = title_item("across", 9000, 11000, "Across");
  auto later = title_item("later", 13000, 14000, "Later");
  Opened o = open_layers("card-ops-remove", {text_track({across, exact, nearly, later})}, [](vl_project::Project& p) {
    // The first three slices last 4000 + 4000 + 2000 = 10000 ms, so the card covers output
    // 10000..13000. Its own source range is empty; the length comes from the `Card`.
    slices_of(p, {{0, 4000}, {0, 4000}, {0, 2000}, {0, 0}, {0, 3000}});
    p.scenes.front().slices[3].card = vl_project::Card{3000, "#0f1220"};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  ASSERT_EQ(e.session.segments.size(), 5u);
  ASSERT_EQ(e.session.segments[3].output_start_ms, 10000);
  editor::remove_title_card(e.view(), 2);  // not a card: nothing
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  // Selects the card itself, whose index stops being valid for it once the slice is gone.
  e.document.selection.item = selected::Clip{3};
  editor::remove_title_card(e.view(), 3);
  EXPECT_FALSE(has_item(e, "exact"));
  EXPECT_FALSE(has_item(e, "nearly"));
  EXPECT_TRUE(has_item(e, "across"));
  // What follows the card moves up by its length: 13000 - 3000 = 10000. Starting exactly at the
  // card's end counts as after it, not inside.
  EXPECT_EQ(item_of(e, "later").output_start_ms, 10000);
  EXPECT_EQ(e.project().scenes.front().slices.size(), 4u);
  EXPECT_FALSE(e.document.selection.clip());
  EXPECT_EQ(e.status->text, "Removed the title card");
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
}

TEST(TitleCardOps, AProjectWithoutScenesIsLeftAlone) {
  Opened o = open_layers("card-ops-no-scene", {});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // With no scene there is nothing to edit, so none of the calls may record a step, even those
  // that do so for an unknown id when a scene exists.
  e.project().scenes.clear();
  editor::add_title_card(e.view(), 0);
  editor::remove_title_card(e.view(), 0);
  editor::add_layer_item(e.view(), picture_item("p", 0, 100), std::nullopt);
  editor::delete_layer_item(e.view(), "p");
  editor::set_grouped(e.view(), "g", false);
  EXPECT_TRUE(e.document.history.undo_steps().empty());
}

}  // namespace
}  // namespace vorelle::editor
