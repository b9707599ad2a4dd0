// The mask and zoom lanes and their menus: where an item's bodies and label go, which label
// fits, the item menu's and the lane menu's choices as data, and the lanes in headless frames
// (selection, moves, trims, the menu a right-click opens).
#include "app/editor/editor.h"
#include "app/editor/panels/timeline/context_menus.h"
#include "app/editor/panels/timeline/effect_item_menu.h"
#include "app/editor/panels/timeline/effect_lanes.h"
#include "app/editor/panels/timeline/lane_menus.h"
#include "support/timeline_frames.h"
#include "ui/context.h"
#include "vl_core/unicode.h"
#include "vl_engine/auto_zoom.h"
#include "vl_project/new_items.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using vl_project::Project;

// As in the other lane tests, each test opens its own project and the teardown releases the GPU
// context it left current.
class EffectLanes : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

// The source times are written again after construction, so a zoom has exactly the bounds a test
// names, whatever the constructor makes of them. The fixed id lets the tests look the zoom up
// later.
vl_project::Zoom lane_zoom(const char* id, double start, double end, double level = 2) {
  vl_project::Zoom z = vl_project::new_follow_click_zoom(start, end, level);
  z.id = id;
  z.source_start_ms = start;
  z.source_end_ms = end;
  return z;
}

// The result points into the menu passed in. With a temporary menu it may be used only within the
// same full expression, as in the nested choose() calls; a test that keeps an entry keeps the menu
// too.
const editor::MenuEntry& lane_entry(const editor::Menu& m, const std::string& label) {
  const editor::MenuEntry* e = editor::find_entry(m.entries, label);
  if (!e) {
    // ADD_FAILURE does not leave the function, so a reference is still needed. The static empty
    // entry gives one that outlives the call.
    ADD_FAILURE() << "no entry " << label;
    static const editor::MenuEntry none;
    return none;
  }
  return *e;
}

// Empty when the editor has no status, so a missing message fails a comparison instead of
// dereferencing nothing.
std::string lane_status(const editor::Editor& ed) { return ed.status ? ed.status->text : ""; }

TEST_F(EffectLanes, AnItemAcrossReorderedSegmentsHasTwoBodiesAndOneSpan) {
  // Recording 0-1000, 5000-6000, 2000-3000 in that order; the zoom covers 500-2500.
  testing::TimelineFrames f("effect-lanes-pieces", [](Project& p) {
    slices_of(p, {{0, 1000}, {5000, 6000}, {2000, 3000}});
    p.scenes.front().masks.clear();
    p.scenes.front().zooms = {lane_zoom("z", 500, 2500)};
  }, {800, 260});
  ASSERT_TRUE(f.ed.editor);
  // The pieces are in timeline time. Recording 500-1000 stays at 500-1000, and 2000-2500 falls in
  // the third slice, which happens to start at timeline 2000 as well. The second slice shows
  // 5000-6000, which the zoom does not cover.
  EXPECT_EQ(effect_pieces(f.ed->session.segments, 500, 2500), (std::vector<Piece>{{500, 1000}, {2000, 2500}}));
  // No slice shows any of 3000-4000: the third ends at 3000 and the second starts at 5000. An item
  // that was cut away has no pieces.
  EXPECT_TRUE(effect_pieces(f.ed->session.segments, 3000, 4000).empty());
  // The gap between the bodies belongs to the item: a click there selects it and seeks.
  f.click({f.x(1500), 150});
  EXPECT_EQ(f.ed->document.selection.zoom(), "z");
  EXPECT_NEAR(f.ed->playhead, 1500, 4);
}

TEST_F(EffectLanes, LabelsAndTheZoomLabelThatFits) {
  // Two stored types, "sensitive-data" and "blur", share the label "Blur"; the flag adds "off" for
  // a disabled mask.
  EXPECT_EQ(mask_label("sensitive-data", false), "Blur");
  EXPECT_EQ(mask_label("blur", true), "Blur off");
  EXPECT_EQ(mask_label("highlight", true), "Highlight off");
  const ZoomLabels manual = zoom_labels(1.5, vl_project::ZoomType::Manual, false);
  EXPECT_EQ(manual.full, "Manual 1.5\u00D7");
  EXPECT_EQ(manual.brief, "1.5\u00D7");
  EXPECT_EQ(zoom_labels(1.5, vl_project::ZoomType::Manual, true).full, "1.5\u00D7 off");  // disabled before manual
  EXPECT_EQ(zoom_labels(2, vl_project::ZoomType::FollowClickGroups, false).full, "Zoom 2\u00D7");

  // Ten points a character: "Manual 1.5×" is 110 wide, "1.5×" 40, and the icon takes 16.
  const auto measure = [](const std::string& s) {
    // Counts characters and not bytes: the multiplication sign takes two bytes in UTF-8, so size()
    // would make "1.5×" 50 wide instead of 40.
    return 10.0f * static_cast<float>(vl::unicode::scalar_count(s));
  };
  struct Fit {
    float width;
    std::optional<FittedLabel> label;
  };
  // Each pair sits on a limit: 110 + 16 = 126 for the full text with the icon, 40 + 16 = 56 for
  // the short one with it, and 40 for the short one alone. At 125 the full text would fit without
  // its icon, yet the short text with the icon is preferred.
  const Fit fits[] = {{126, FittedLabel{"Manual 1.5\u00D7", true}}, {125, FittedLabel{"1.5\u00D7", true}},
                      {56, FittedLabel{"1.5\u00D7", true}},          {55, FittedLabel{"1.5\u00D7", false}},
                      {40, FittedLabel{"1.5\u00D7", false}},         {39, std::nullopt}};
  for (const Fit& c : fits) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(fit_zoom_label(manual, c.width, measure), c.label);
  }
}

TEST_F(EffectLanes, DuplicateNeedsRoomAfterTheZoom) {
  struct Room {
    double next_start, recording;
    std::optional<double> end;
  };
  // The copy wants the zoom's own 2000 ms, so up to 5000, cut short by the next zoom or the
  // recording's end. A next start of 3500 leaves 500 ms, which is enough; gaps of 50 and 40 ms are
  // not, nor is a neighbour that starts before 3000. A recording length that is not a number sets
  // no limit.
  const Room rooms[] = {{3500, 10000, 3500}, {3050, 10000, std::nullopt}, {2999.5, 10000, std::nullopt},
                        {1e9, 3040, std::nullopt}, {1e9, 10000, 5000}, {1e9, std::nan(""), 5000}};
  for (const Room& r : rooms) {
    SCOPED_TRACE(r.next_start);
    const std::vector<vl_project::Zoom> zooms{lane_zoom("a", 1000, 3000), lane_zoom("b", r.next_start, r.next_start + 500)};
    EXPECT_EQ(duplicate_end(zooms, 1000, 3000, r.recording), r.end);
  }

  auto ed = open_fixture("effect-lanes-duplicate", [](Project& p) {
    slices_of(p, {{0, 4000}});
    p.scenes.front().zooms = {lane_zoom("a", 1000, 3000, 1.5), lane_zoom("b", 3050, 3800)};
  });
  ASSERT_TRUE(ed.editor);
  // A mask is selected first, so that the checks at the end can show that the new zoom takes the
  // selection over.
  ed->document.selection.item = editor::selected::Mask{"m"};
  ASSERT_TRUE(editor::choose(lane_entry(effect_item_menu(ed->view(), EffectKind::Zoom, "a"), "Duplicate"), ed->view()));
  EXPECT_EQ(lane_status(*ed), "No room after this zoom to duplicate it");
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
  // Moves the neighbour directly in the project, which adds no undo step, and widens the gap from
  // 50 to 500 ms. The menu is then built again for the second try.
  ed->project().scenes.front().zooms[1].source_start_ms = 3500;
  ASSERT_TRUE(editor::choose(lane_entry(effect_item_menu(ed->view(), EffectKind::Zoom, "a"), "Duplicate"), ed->view()));
  const auto& zooms = ed->project().scenes.front().zooms;
  ASSERT_EQ(zooms.size(), 3u);
  // The copy fills the gap exactly, 3000-3500, and sits between the two zooms, so the list stays
  // ordered by start. It keeps the level but gets an id of its own.
  EXPECT_EQ(zooms[1].source_start_ms, 3000);
  EXPECT_EQ(zooms[1].source_end_ms, 3500);
  EXPECT_EQ(zooms[1].zoom, 1.5);
  EXPECT_NE(zooms[1].id, "a");
  EXPECT_EQ(ed->document.selection.zoom(), zooms[1].id);
  EXPECT_FALSE(ed->document.selection.mask());
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
}

TEST_F(EffectLanes, SplitAtThePlayheadAndTheZoomLevel) {
  auto ed = open_fixture("effect-lanes-split", [](Project& p) {
    slices_of(p, {{0, 4000}});
    // A level just off 2 checks that the preset is matched with a tolerance: the label reads 2.00
    // and the 2× row is marked.
    p.scenes.front().zooms = {lane_zoom("a", 1000, 3000, 2.0000001)};
  });
  ASSERT_TRUE(ed.editor);
  // Exactly 100 ms after the zoom's start is still too close to split; 1100.4 is just far enough.
  // The split itself is then stored at the whole millisecond, 1100.
  ed->playhead = 1100;
  EXPECT_FALSE(lane_entry(effect_item_menu(ed->view(), EffectKind::Zoom, "a"), "Split zoom at playhead").enabled);
  ed->playhead = 1100.4;
  // Kept for the rest of the test, because level refers into it. Its entries find the zoom by id,
  // so they still work after the split, when the first half is the one that goes by "a".
  const editor::Menu m = effect_item_menu(ed->view(), EffectKind::Zoom, "a");
  EXPECT_EQ(editor::labels(m.entries), (std::vector<std::string>{"Remove", "Disable", "Duplicate", "Zoom level (2.00\u00D7)",
                                                         "Split zoom at playhead"}));
  const editor::MenuEntry& level = lane_entry(m, "Zoom level (2.00\u00D7)");
  EXPECT_EQ(editor::labels(level.rows),
            (std::vector<std::string>{"1.25\u00D7", "1.5\u00D7", "2\u00D7", "2.5\u00D7", "3\u00D7", "4\u00D7"}));
  EXPECT_TRUE(editor::find_entry(level.rows, "2\u00D7")->checked);
  ASSERT_TRUE(editor::choose(*editor::find_entry(level.rows, "2\u00D7"), ed->view()));  // marked: nothing
  EXPECT_TRUE(ed->document.history.undo_steps().empty());

  ASSERT_TRUE(editor::choose(lane_entry(m, "Split zoom at playhead"), ed->view()));
  const auto& zooms = ed->project().scenes.front().zooms;
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_EQ(zooms[0].source_end_ms, 1100);
  EXPECT_EQ(zooms[1].source_start_ms, 1100);
  EXPECT_EQ(zooms[1].source_end_ms, 3000);
  EXPECT_EQ(lane_status(*ed), "Split zoom");

  ASSERT_TRUE(editor::choose(*editor::find_entry(level.rows, "3\u00D7"), ed->view()));
  EXPECT_EQ(zooms[0].zoom, 3);
  ASSERT_TRUE(editor::choose(lane_entry(effect_item_menu(ed->view(), EffectKind::Zoom, "a"), "Disable"), ed->view()));
  EXPECT_TRUE(zooms[0].is_disabled);
  EXPECT_TRUE(editor::find_entry(effect_item_menu(ed->view(), EffectKind::Zoom, "a").entries, "Enable"));
  // The split, the new level and disabling make one step each; choosing the marked level made
  // none.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 3u);
  // A zoom that is gone has an empty menu.
  EXPECT_TRUE(effect_item_menu(ed->view(), EffectKind::Zoom, "nobody").entries.empty());
}

TEST_F(EffectLanes, MaskMenuSetsTheKindAndRemoves) {
  auto ed = open_fixture("effect-lanes-mask-menu", [](Project& p) {
    slices_of(p, {{0, 4000}});
    p.scenes.front().masks = {vl_project::new_mask("blur", 500, 1500, {})};
    p.scenes.front().masks[0].id = "m";
  });
  ASSERT_TRUE(ed.editor);
  const editor::Menu m = effect_item_menu(ed->view(), EffectKind::Mask, "m");
  EXPECT_EQ(editor::labels(m.entries), (std::vector<std::string>{"Blur", "Highlight", "-", "Disable", "Remove"}));
  EXPECT_FALSE(lane_entry(m, "Blur").checked);  // "blur" is not "sensitive-data"
  // Choosing Blur is also what turns a stored "blur" into "sensitive-data", the only type this
  // entry shows as checked.
  ASSERT_TRUE(editor::choose(lane_entry(m, "Blur"), ed->view()));
  EXPECT_EQ(ed->project().scenes.front().masks[0].type, "sensitive-data");
  EXPECT_TRUE(lane_entry(effect_item_menu(ed->view(), EffectKind::Mask, "m"), "Blur").checked);
  ed->select_mask("m");
  // The menu dates from before the kind changed; Remove still finds the mask by its id and clears
  // the selection that pointed at it.
  ASSERT_TRUE(editor::choose(lane_entry(m, "Remove"), ed->view()));
  EXPECT_TRUE(ed->project().scenes.front().masks.empty());
  EXPECT_FALSE(ed->document.selection.mask());
  EXPECT_EQ(lane_status(*ed), "Removed mask");
  EXPECT_EQ(ed->document.history.undo_steps().size(), 2u);
}

TEST_F(EffectLanes, AutoZoomsReplaceEveryZoomInOneStep) {
  auto ed = open_fixture("effect-lanes-auto", [](Project& p) {
    slices_of(p, {{0, 4000}});
    auto manual = lane_zoom("manual", 100, 600);
    // One zoom set by hand and one disabled: neither is spared when the automatic ones are made.
    manual.type = "manual";
    auto off = lane_zoom("off", 1000, 1500);
    off.is_disabled = true;
    p.scenes.front().zooms = {manual, off};
  });
  ASSERT_TRUE(ed.editor);
  // Adds a press at 2000 ms, so there is a click to generate a zoom from.
  ed->session.input.clicks.push_back({});
  ed->session.input.clicks.back().time_ms = 2000;
  ed->session.input.clicks.back().is_press = true;
  ed->document.selection.item = editor::selected::Zoom{"off"};
  const editor::Menu m = zoom_lane_menu(ed->view(), 0);
  EXPECT_EQ(m.min_width, 160);
  EXPECT_EQ(editor::labels(m.entries),
            (std::vector<std::string>{"Add zoom here", "Add chapter here", "Auto zooms", "Remove all zooms"}));
  EXPECT_EQ(lane_entry(m, "Auto zooms").hover, "Replace all zooms with automatic ones generated from clicks");
  ASSERT_TRUE(editor::choose(lane_entry(m, "Auto zooms"), ed->view()));
  // The expected list comes from the generator itself, so the test holds the menu to its inputs
  // and not to fixed times. It must not be empty, or the comparison of the first zooms would have
  // nothing to read.
  const auto expected = vl_engine::auto_zooms(ed->session.input, ed->session.media.duration_ms, 2, true);
  ASSERT_FALSE(expected.empty());
  const auto& zooms = ed->project().scenes.front().zooms;
  ASSERT_EQ(zooms.size(), expected.size());
  EXPECT_EQ(zooms[0].source_start_ms, expected[0].source_start_ms);
  EXPECT_EQ(zooms[0].type, "follow-click-groups");
  EXPECT_FALSE(ed->document.selection.zoom());
  // Removing the old zooms and adding the new ones is a single step, so one undo brings back the
  // zooms made by hand.
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(lane_status(*ed), "Generated automatic zooms");

  ASSERT_TRUE(editor::choose(lane_entry(zoom_lane_menu(ed->view(), 0), "Remove all zooms"), ed->view()));
  EXPECT_TRUE(zooms.empty());
  EXPECT_EQ(lane_status(*ed), "Removed all zooms");
  EXPECT_FALSE(lane_entry(zoom_lane_menu(ed->view(), 0), "Remove all zooms").enabled);
}

TEST_F(EffectLanes, AddMaskHereMovesThePlayheadEvenWhenRefused) {
  auto ed = open_fixture("effect-lanes-add-mask", [](Project& p) {
    slices_of(p, {{0, 4000}});
    p.scenes.front().masks.clear();
  });
  ASSERT_TRUE(ed.editor);
  // Selects a zoom, though none with this id need exist, to show that adding a mask replaces the
  // selection.
  ed->document.selection.item = editor::selected::Zoom{"z"};
  const editor::Menu m = mask_lane_menu(ed->view(), 1000);
  EXPECT_EQ(editor::labels(m.entries), std::vector<std::string>{"Add mask here"});
  ASSERT_TRUE(editor::choose(m.entries[0], ed->view()));
  EXPECT_EQ(ed->playhead, 1000);
  ASSERT_EQ(ed->project().scenes.front().masks.size(), 1u);
  EXPECT_EQ(ed->document.selection.mask(), ed->project().scenes.front().masks[0].id);
  EXPECT_FALSE(ed->document.selection.zoom());
  EXPECT_EQ(lane_status(*ed), "Added blur mask: drag it on the preview");
  ASSERT_TRUE(editor::choose(mask_lane_menu(ed->view(), 99'000).entries[0], ed->view()));  // clamped to the end; no room there
  // The refused choice has still moved the playhead, to the clamped time, but it adds neither a
  // mask nor an undo step.
  EXPECT_EQ(ed->playhead, 4000);
  EXPECT_EQ(lane_status(*ed), "Not enough room for a mask here");
  EXPECT_EQ(ed->document.history.undo_steps().size(), 1u);
}

TEST_F(EffectLanes, HeadlessMovesTrimsAndTheItemMenu) {
  testing::TimelineFrames f("effect-lanes-headless", [](Project& p) {
    slices_of(p, {{0, 4000}});
    // Without masks the zoom lane has the fixed place that kZoomY relies on.
    p.scenes.front().masks.clear();
    p.scenes.front().zooms = {lane_zoom("z", 1000, 2000), lane_zoom("other", 3000, 3500)};
  }, {800, 260});
  ASSERT_TRUE(f.ed.editor);
  constexpr float kZoomY = 150;  // the zoom lane: 128..176 without masks
  // Refers to the scene's list itself, so every check below reads the state after the latest edit.
  // A reference to a single zoom might not survive the removal at the end.
  const auto& zooms = f.ed->project().scenes.front().zooms;
  // A body drag moves the zoom by the pointer's recording time and keeps its length.
  f.drag({f.x(1500), kZoomY}, {f.x(1800), kZoomY}, true);
  EXPECT_NEAR(zooms[0].source_start_ms, 1300, 8);
  EXPECT_NEAR(zooms[0].source_end_ms - zooms[0].source_start_ms, 1000, 1);
  EXPECT_EQ(f.ed->document.selection.zoom(), "z");
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);
  // An end-edge drag trims only the end.
  const double start = zooms[0].source_start_ms, end = zooms[0].source_end_ms;
  // Grabs the zoom 4 px inside its end and lets go with the same offset, so the end moves by the
  // full 400 ms. The start is compared exactly, since a trim at the end must not touch it.
  f.drag({f.x(end) - 4, kZoomY}, {f.x(end + 400) - 4, kZoomY}, true);
  EXPECT_EQ(zooms[0].source_start_ms, start);
  EXPECT_NEAR(zooms[0].source_end_ms, end + 400, 8);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 2u);

  // A right-click selects the other zoom and opens its menu without seeking.
  const double playhead = f.ed->playhead;
  f.click({f.x(3250), kZoomY}, 1);
  EXPECT_EQ(f.ed->document.selection.zoom(), "other");
  EXPECT_EQ(f.ed->playhead, playhead);
  const auto& target = f.frames.context().context_menu().target();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->kind, "zoom");
  EXPECT_NEAR(f.state.menu_time_ms, 3250, 8);
  f.frames.frame();
  const auto menu = menu_for(f.ed->view(), *target);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(editor::choose(lane_entry(*menu, "Remove"), f.ed->view()));
  EXPECT_FALSE(f.ed->document.selection.zoom());
  ASSERT_EQ(zooms.size(), 1u);
  f.frames.frame();  // the item is gone: the menu closes
  EXPECT_FALSE(f.frames.context().context_menu().target());
}

}  // namespace
}  // namespace vorelle::timeline
