// The voice-over inspector's take menu on a fixture editor: when "Split at playhead" is enabled
// and what the engine refuses, "Move to playhead" against the segments and the undo limit, and
// "Delete".
#include "app/editor/audio_menus.h"
#include "app/editor/editor.h"
#include "support/audio_items.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::timeline {
namespace {

using editor::testing::open_fixture;
using editor::testing::slices_of;
using testing::voice_over;
using vl_project::Project;

class TakeMenu : public ::testing::Test {
 protected:
  // Runs after each test, also after one that an ASSERT cut short, so no test hands a current GPU
  // context on to the next.
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

// Works the span out anew from the first scene and the session's present segments, so it has to be
// called again after an edit. An id that is not found raises no failure: the result then carries
// the id alone, and a menu can still be built from it.
vl_engine::VoiceOverSpan span_of(editor::Editor& ed, const std::string& id) {
  for (const auto& s : vl_engine::lanes::voice_over_spans(ed.project().scenes.front(), ed.session.segments))
    if (s.id == id) return s;
  vl_engine::VoiceOverSpan gone;
  gone.id = id;
  return gone;
}

// The result refers into `menu`. A menu passed as a temporary lasts to the end of the full
// expression, which is enough for a nested choose() but not for a reference kept in a variable. A
// missing label fails the test without stopping it, and the static blank entry is returned so that
// null is not dereferenced.
const editor::MenuEntry& pick(const std::vector<editor::MenuEntry>& menu, const std::string& label) {
  const editor::MenuEntry* e = editor::find_entry(menu, label);
  if (!e) ADD_FAILURE() << "no entry " << label;
  static const editor::MenuEntry none;
  return e ? *e : none;
}

TEST_F(TakeMenu, SplitAtPlayheadIsEnabledFromTheStartToBeforeTheEnd) {
  auto ed = open_fixture("take-menu-split", [](Project& p) {
    // With one slice starting at 0, timeline time equals recording time, so the playheads below
    // compare directly with the take's source times.
    slices_of(p, {{0, 10000}});
    p.scenes.front().voice_overs = {voice_over("v", 2000, 1000)};  // on the timeline 2000..3000
  });
  ASSERT_TRUE(ed.editor);
  const std::vector<std::string> order{"Split at playhead", "Move to playhead", "Delete"};
  EXPECT_EQ(editor::labels(editor::take_menu(ed->view(), span_of(*ed, "v"))), order);
  const struct {
    double playhead;
    bool enabled;
  } cases[] = {{1999, false}, {2000, true}, {2500, true}, {2999, true}, {3000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playhead);
    // Set before the menu is built: the flag is read from the finished entry, so each case needs a
    // menu of its own.
    ed->playhead = c.playhead;
    const std::vector<editor::MenuEntry> menu = editor::take_menu(ed->view(), span_of(*ed, "v"));  // outlives the entry read
    const editor::MenuEntry& split = pick(menu, "Split at playhead");
    EXPECT_EQ(split.enabled, c.enabled);
    EXPECT_EQ(split.hover, "S");
  }
  // At the start the cut lies within 200 ms of the edge: refused, nothing changes.
  ed->playhead = 2000;
  // The entry is enabled at 2000 all the same; the refusal comes with the choice and is told in
  // the status.
  editor::choose(pick(editor::take_menu(ed->view(), span_of(*ed, "v")), "Split at playhead"), ed->view());
  EXPECT_EQ(ed->status->text, "Move the playhead inside the voice-over to split it");
  EXPECT_EQ(ed->project().scenes.front().voice_overs.size(), 1u);
  // Leaves 500 ms on either side of the cut, clear of the 200 ms edges.
  ed->playhead = 2500;
  editor::choose(pick(editor::take_menu(ed->view(), span_of(*ed, "v")), "Split at playhead"), ed->view());
  EXPECT_EQ(ed->status->text, "Split voice-over");
  EXPECT_EQ(ed->project().scenes.front().voice_overs.size(), 2u);
}

TEST_F(TakeMenu, MoveToPlayheadFollowsTheSegmentsAndKeepsAHundredUndoSteps) {
  auto ed = open_fixture("take-menu-move", [](Project& p) {
    slices_of(p, {{0, 4000}, {6000, 10000}});  // the timeline runs 0..8000
    p.scenes.front().voice_overs = {voice_over("v", 500, 1000)};
  });
  ASSERT_TRUE(ed.editor);
  editor::History& history = ed->document.history;
  // commit() files the given project as an undo step and leaves the editor's own project alone, so
  // the list holds "step 0" to "step 99" and is just full. The names tell later which step was
  // dropped.
  for (int i = 0; i < 100; ++i) {
    Project step = ed->project().clone();
    step.name = "step " + std::to_string(i);
    history.commit(std::move(step));
  }
  ASSERT_EQ(history.undo_steps().size(), 100u);
  const auto start_of_v = [&] { return ed->project().scenes.front().voice_overs.at(0).source_start_ms; };
  const auto move = [&](double playhead) {
    ed->playhead = playhead;
    editor::choose(pick(editor::take_menu(ed->view(), span_of(*ed, "v")), "Move to playhead"), ed->view());
  };

  // 5000 lies 1000 ms past the first segment's end at 4000, and the second segment begins at 6000
  // of the recording.
  move(5000);  // in the second segment: recording time 7000
  EXPECT_EQ(start_of_v(), 7000);
  EXPECT_EQ(history.undo_steps().size(), 100u);
  EXPECT_EQ(history.undo_steps().front().name, "step 1") << "the oldest step made room";
  EXPECT_TRUE(history.redo_steps().empty());
  EXPECT_FALSE(ed->status && ed->status->text == "Split voice-over");

  // Leaves 99 undo steps and one to redo, which the next move has to discard.
  ed->undo();
  EXPECT_EQ(start_of_v(), 500);
  ASSERT_FALSE(history.redo_steps().empty());
  move(100000);  // past the end: into the last segment
  EXPECT_TRUE(history.redo_steps().empty());
  EXPECT_EQ(start_of_v(), *vl_engine::timeline::locate(ed->session.segments, 100000));
  EXPECT_GE(start_of_v(), 6000);

  // A take no longer in the scene: the step is taken, the project is otherwise as it was.
  const std::vector<editor::MenuEntry> stale = editor::take_menu(ed->view(), span_of(*ed, "v"));
  // The menu built above still aims at "v", which now matches nothing. The list is full again
  // after the second move, so the new step pushes out the oldest and the count stays at 100.
  ed->project().scenes.front().voice_overs.at(0).id = "renamed";
  const Project before = ed->project().clone();
  editor::choose(pick(stale, "Move to playhead"), ed->view());
  EXPECT_EQ(history.undo_steps().size(), 100u);
  EXPECT_EQ(ed->project().scenes.front().voice_overs.at(0).source_start_ms, before.scenes.front().voice_overs.at(0).source_start_ms);
}

TEST_F(TakeMenu, MoveToPlayheadWithoutSegmentsStartsAtZeroAndDeleteRemovesTheTake) {
  auto ed = open_fixture("take-menu-empty", [](Project& p) {
    p.scenes.front().slices.clear();
    p.scenes.front().voice_overs = {voice_over("v", 1500, 1000)};
  });
  ASSERT_TRUE(ed.editor);
  ASSERT_TRUE(ed->session.segments.empty());
  ed->playhead = 1234;
  // The id is enough: both choices below find the take by it, with the span's other fields left at
  // their defaults.
  vl_engine::VoiceOverSpan span;
  span.id = "v";
  editor::choose(pick(editor::take_menu(ed->view(), span), "Move to playhead"), ed->view());
  // With no segment to map the playhead to, the start becomes 0, neither the playhead's 1234 nor
  // the old 1500.
  EXPECT_EQ(ed->project().scenes.front().voice_overs.at(0).source_start_ms, 0);
  editor::choose(pick(editor::take_menu(ed->view(), span), "Delete"), ed->view());
  EXPECT_TRUE(ed->project().scenes.front().voice_overs.empty());
  EXPECT_EQ(ed->status->text, "Removed voice-over");
}

}  // namespace
}  // namespace vorelle::timeline
