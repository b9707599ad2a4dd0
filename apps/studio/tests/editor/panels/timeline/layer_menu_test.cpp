/*
 * Builds the menus for a layer item and for a cut on a small opened project, chooses entries by
 * their label and reads the result back from the tracks, the selection and the undo steps. An
 * item's menu is built for an id and a time, and choosing an entry runs its action on the editor's
 * view. Entries reflect the project as it was when the menu was built, so the tests build a new
 * one after a change, except where a stale menu is the point. Some tests write to the project
 * directly to set up a state; such writes record no undo step.
 */
#include "app/editor/panels/timeline/layer_item_menu.h"
#include "app/editor/panels/timeline/transition_menu.h"
#include "support/layer_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;
using editor::choose;
using editor::find_entry;
using editor::labels;

// A missing label fails here and returns, but ASSERT leaves only this function: the calling test
// runs on with the entry not chosen, so its later failures may follow from this one.
void pick(Editor& e, const editor::Menu& menu, const std::string& label) {
  const auto* entry = find_entry(menu.entries, label);
  ASSERT_TRUE(entry) << label;
  choose(*entry, e.view());
}

// An empty "vlGroup" counts as no group, which lets "vlWasGroup" offer "Group again". With both
// keys set the present group wins, so "both" has the same entries as "grouped".
TEST(LayerMenu, EntriesFollowTheGroupKeys) {
  auto plain = title_item("plain", 0, 2000, "P");
  auto grouped = title_item("grouped", 0, 2000, "G");
  group(grouped, "g");
  auto was = title_item("was", 0, 2000, "W");
  vl_json::object_insert(was.extra, "vlGroup", vl_json::Value(""));  // no key
  vl_json::object_insert(was.extra, "vlWasGroup", vl_json::Value("g2"));
  auto both = title_item("both", 0, 2000, "B");
  group(both, "g3");
  vl_json::object_insert(both.extra, "vlWasGroup", vl_json::Value("g4"));
  Opened o = open_layers("layer-menu-entries", {text_track({plain, grouped, was, both})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const struct {
    const char* id;
    std::vector<std::string> labels;
  } cases[] = {
      {"plain", {"Split here", "Pin to the recording", "-", "Delete"}},
      {"grouped", {"Split here", "Pin to the recording", "Ungroup", "-", "Delete", "Delete the group"}},
      {"was", {"Split here", "Pin to the recording", "Group again", "-", "Delete"}},
      {"both", {"Split here", "Pin to the recording", "Ungroup", "-", "Delete", "Delete the group"}},
      {"gone", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // An id that is not in the project gives an empty menu, still with its minimum width.
    const auto menu = timeline::layer_item_menu(e.view(), c.id, 500);
    EXPECT_EQ(labels(menu.entries), c.labels);
    EXPECT_EQ(menu.min_width, 170);
  }
}

TEST(LayerMenu, SplitHereKeepsTwoHundredMillisecondsOnEachSide) {
  auto t = title_item("t", 1000, 2000, "T");
  t.anim_in = vl_project::ClipAnim{"fade", 300};
  t.anim_out = vl_project::ClipAnim{"rise", 300};
  group(t, "g");
  Opened o = open_layers("layer-menu-split", {text_track({t})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // The item runs 1000..2000, so these times leave exactly 200 ms on one side and are still
  // refused: each part must be longer than that. 1201 leaves 201 and passes.
  for (double at : {1200.0, 1800.0}) {
    timeline::split_layer_item(e.view(), "t", at);
    EXPECT_EQ(tracks_of(e)[0].clips.size(), 1u) << at;
  }
  // A refused split must leave no empty step behind for undo.
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  pick(e, timeline::layer_item_menu(e.view(), "t", 1201), "Split here");
  const auto clips = tracks_of(e)[0].clips;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].id, "t");
  EXPECT_EQ(clips[0].output_end_ms(), 1201);
  // The entrance stays with the first part and the exit goes to the second, so neither plays at
  // the new cut.
  EXPECT_TRUE(clips[0].anim_in);
  EXPECT_FALSE(clips[0].anim_out);
  // The first part keeps the id, so whatever refers to the item still finds it; the second needs
  // its own.
  EXPECT_NE(clips[1].id, "t");
  EXPECT_EQ(clips[1].output_start_ms, 1201);
  EXPECT_FALSE(clips[1].anim_in);
  EXPECT_TRUE(clips[1].anim_out);
  EXPECT_EQ(vl_project::tracks::group_text(clips[1], "vlGroup"), "g");
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
}

// The stored start of a pinned item is stale once footage before it is cut: the split is
// measured from where it plays.
TEST(LayerMenu, SplitHereOnAPinnedItemUsesWhereItPlaysAfterACut) {
  auto t = title_item("t", 2500, 3500, "Pinned");
  t.link = vl_project::Link{2500};
  Opened o = open_layers("layer-menu-pinned-split", {text_track({t})}, [](vl_project::Project& p) {
    slices_of(p, {{2000, 4000}});  // the first 2000 ms cut: the item plays from 500
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  // Measured from the stored start of 2500, the time 1000 would lie before the item and nothing
  // would be split.
  pick(e, timeline::layer_item_menu(e.view(), "t", 1000), "Split here");
  const auto clips = tracks_of(e)[0].clips;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].output_start_ms, 500);
  EXPECT_EQ(clips[0].output_end_ms(), 1000);
  EXPECT_EQ(clips[1].output_start_ms, 1000);
  ASSERT_TRUE(clips[1].link);
  EXPECT_EQ(clips[1].link->source_ms, 3000);  // its pinned moment plus the 500 ms to the split
}

TEST(LayerMenu, PinAndUnpinFollowTheTimeline) {
  Opened o = open_layers("layer-menu-pin", {text_track({title_item("t", 1500, 2500, "T")})},
                         [](vl_project::Project& p) { slices_of(p, {{0, 500}, {1000, 4000}}); });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  pick(e, timeline::layer_item_menu(e.view(), "t", 1600), "Pin to the recording");
  ASSERT_TRUE(item_of(e, "t").link);
  // The pin takes the item's start, not the menu's time: output 1500 is 1000 ms into the slice
  // that plays from 500, while 1600 would have given 2100.
  EXPECT_EQ(item_of(e, "t").link->source_ms, 2000);  // 1000 ms into the slice from 1000
  EXPECT_EQ(item_of(e, "t").output_start_ms, 1500);
  EXPECT_TRUE(find_entry(timeline::layer_item_menu(e.view(), "t", 1600).entries, "Unpin from the recording"));

  // Cutting 500 ms more before it: unpinning leaves it where it now plays.
  e.project().scenes.front().slices[1].source_start_ms = 1500;
  // The slice was changed behind the editor's back, so it has to be told before the next menu is
  // built.
  e.project_changed();
  pick(e, timeline::layer_item_menu(e.view(), "t", 1600), "Unpin from the recording");
  EXPECT_FALSE(item_of(e, "t").link);
  // Source 2000 is now 500 ms into the slice, which still plays from 500, so the item plays at
  // 1000 and that becomes its stored start.
  EXPECT_EQ(item_of(e, "t").output_start_ms, 1500 - 500);
  // Pinning and unpinning are a step each; the direct cut between them is none.
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
}

// Plain "Delete" takes one item even when it is grouped, while "Delete the group" reaches members
// on other tracks, here c on the overlay track.
TEST(LayerMenu, DeleteTakesTheItemAndDeleteTheGroupEveryMember) {
  auto a = title_item("a", 0, 1000, "A"), b = title_item("b", 0, 1000, "B"), c = picture_item("c", 0, 1000);
  for (auto* x : {&a, &b, &c}) group(*x, "g");
  auto d = title_item("d", 1000, 2000, "D");
  Opened o = open_layers("layer-menu-delete", {text_track({a, b, d}), overlay_track({c})});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  pick(e, timeline::layer_item_menu(e.view(), "a", 100), "Delete");
  EXPECT_FALSE(has_item(e, "a"));
  EXPECT_TRUE(has_item(e, "b"));
  // Selected first, so that the check below shows the selection being cleared along with the item.
  e.select_layer_item("b");
  pick(e, timeline::layer_item_menu(e.view(), "b", 100), "Delete the group");
  EXPECT_FALSE(has_item(e, "b"));
  EXPECT_FALSE(has_item(e, "c"));
  EXPECT_TRUE(has_item(e, "d"));
  EXPECT_EQ(tracks_of(e).size(), 1u);  // the overlay track it emptied went too
  EXPECT_FALSE(e.document.selection.layer_item());
  EXPECT_EQ(e.status->text, "Removed the group");
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
}

// Slice 0 has no cut before it, so it gets a fade-in menu of its own; later slices get the
// transitions of a cut.
TEST(CutTransitions, RowsAtTheStartAndAtACut) {
  Opened o = open_layers("cut-transitions-rows", {}, [](vl_project::Project& p) {
    slices_of(p, {{0, 1000}, {1000, 2000}, {2000, 3000}});
    p.scenes.front().slices[2].transition = vl_project::Transition{"blur", 1200};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  EXPECT_EQ(labels(timeline::transition_menu_items(e.view(), 0)), (std::vector<std::string>{"None", "From black"}));
  EXPECT_TRUE(timeline::transition_menu_items(e.view(), 0)[0].checked);
  EXPECT_EQ(timeline::transition_menu(e.view(), 0).label, "Fade in");
  const auto rows = timeline::transition_menu_items(e.view(), 2);
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"Cut", "Crossfade", "Dip to black", "Blur"}));
  EXPECT_TRUE(rows[3].checked);
  EXPECT_EQ(timeline::transition_menu(e.view(), 2).label, "Transition");

  // Choosing a kind also sets the duration to 500, so the blur's 1200 doesn't carry over.
  choose(rows[1], e.view());
  auto& slice = e.project().scenes.front().slices[2];
  ASSERT_TRUE(slice.transition);
  EXPECT_EQ(slice.transition->kind.text(), "crossfade");
  EXPECT_EQ(slice.transition->duration_ms, 500);
  // The ticked row still resets to 500 ms.
  slice.transition->duration_ms = 1200;
  choose(timeline::transition_menu_items(e.view(), 2)[1], e.view());
  EXPECT_EQ(e.project().scenes.front().slices[2].transition->duration_ms, 500);
  choose(timeline::transition_menu_items(e.view(), 2)[0], e.view());
  EXPECT_FALSE(e.project().scenes.front().slices[2].transition);
  // Three choices make three steps, the already ticked row included, since it changed the
  // duration.
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);
  e.undo();
  e.undo();
  e.undo();
  // Undoing all three brings back the blur with its own 1200 ms, not only its kind.
  EXPECT_EQ(e.project().scenes.front().slices[2].transition->kind.text(), "blur");
  EXPECT_EQ(e.project().scenes.front().slices[2].transition->duration_ms, 1200);
}

// The menu outlives frames in which the project can change: a row whose slice has gone since
// it was built writes nothing and records no step.
TEST(CutTransitions, ARowWhoseSliceVanishedWritesNothing) {
  Opened o = open_layers("cut-transitions-vanished", {}, [](vl_project::Project& p) {
    slices_of(p, {{0, 1000}, {1000, 2000}, {2000, 3000}});
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const auto rows = timeline::transition_menu_items(e.view(), 2);
  // The rows were built for index 2, which is now one past the end of the two slices left.
  e.project().scenes.front().slices.resize(2);  // an agent's turn took the last clip away
  const auto before = e.project().clone();
  for (const auto& row : rows) choose(row, e.view());
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  // Compares whole projects, so a write to some other slice would show up as well.
  EXPECT_TRUE(vl_project::Project::eq(e.project(), before));
}

}  // namespace
}  // namespace vorelle::editor
