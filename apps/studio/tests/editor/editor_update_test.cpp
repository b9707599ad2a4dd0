// The editor screen's frame: the automatic save and its timers, the keyboard table, playback to
// the end, the four panels, the transport buttons, undo and redo, and the export modal.
#include "support/editor_frames.h"

#include "ui/input.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace vorelle::editor::testing {
namespace {

using std::chrono::milliseconds;
namespace key = ui::key;

// Time here is the fixture's own clock, moved by hand, so a frame sees an edit exactly as old as
// the test says and no real waiting decides the result.
TEST(EditorUpdate, TheSaveFollowsTheLastEditByOneAndAHalfSecondsSilently) {
  Opened o = open_fixture("update-save");
  EditorFrames f(o);
  f.frame();
  // Setting these two fields stands for an edit without making one: the save looks at the flag and
  // at the age of the last edit, and the history stays untouched.
  o->dirty = true;
  o->last_edit_at = o.clock->now;
  o.clock->advance(milliseconds(1400));
  f.frame();
  EXPECT_TRUE(o->dirty);
  // 1400 + 100 gives exactly 1500 ms, so the save is due at the limit itself and not only beyond
  // it.
  o.clock->advance(milliseconds(100));
  f.frame();
  EXPECT_FALSE(o->dirty);
  // The frame hands the save over and the write may end later; waiting for it first means that a
  // status set at its end would be caught by the next check too.
  written(*o);
  EXPECT_FALSE(o->status);  // no "Saved"
  EXPECT_TRUE(o->preview_picture_pending);
}

TEST(EditorUpdate, AHeldButtonPostponesTheSaveAMissingFolderRetriesEvery100ms) {
  Opened o = open_fixture("update-held");
  EditorFrames f(o);
  f.frame({ui::ev::PointerMoved{{640, 28}}});
  o->dirty = true;
  o->last_edit_at = o.clock->now;
  // At 2000 ms the save is 500 ms overdue. No frame may run between this line and the press, or it
  // would save before the button is down.
  o.clock->advance(milliseconds(2000));
  f.frame({ui::ev::Button{0, true}});
  f.frame();
  EXPECT_TRUE(o->dirty);
  // The frame that sees the release saves at once; the wait does not start again from the release.
  f.frame({ui::ev::Button{0, false}});
  EXPECT_FALSE(o->dirty);
  written(*o);  // the folder moves once that save is on disk

  const auto away = o.dir.parent_path() / "moved away";
  std::filesystem::rename(o.dir, away);
  // The time of the last edit stays as it was, so after the next advance the edit is 7000 ms old
  // and the very next frame tries to save.
  o->dirty = true;
  o.clock->advance(milliseconds(5000));
  // Takes away any wake-up that earlier frames asked for, so that the one read below belongs to
  // the frames that follow. Wake-ups are in the real time of ui::Clock, not in the fixture's
  // clock.
  f.runner().signal()->take_deadline();
  auto before = ui::Clock::now();
  f.frame();
  EXPECT_TRUE(o->dirty);
  // The failed save's status line changes what the frames draw, so the loop draws on at once
  // until it stands; then what a frame asks for is the retry's own wake-up, counted from that
  // frame: it began after `before` and ended before the look, however long it took.
  auto asked = f.runner().signal()->take_deadline();
  // An absent deadline, or one already past, means the loop wants another frame at once. `before`
  // is taken anew each round, since the bounds below hold only for the frame that asked. Ten
  // rounds keep a loop that never settles from hanging the test.
  for (int i = 0; i < 10 && (!asked || *asked <= ui::Clock::now()); ++i) {
    before = ui::Clock::now();
    f.frame();
    asked = f.runner().signal()->take_deadline();
  }
  ASSERT_TRUE(asked);
  // If the frame counts its 100 ms from 3 ms after `before` and ends 5 ms later, the deadline is
  // 103 ms from `before` and 95 ms from the look: above 50 and at most 100.
  EXPECT_GT(*asked - before, milliseconds(50));
  EXPECT_LE(*asked - ui::Clock::now(), milliseconds(100));
  // With the folder back under its old name, the 100 ms on the fixture's clock make the retry due,
  // and the edit that could not be saved is still there to write.
  std::filesystem::rename(away, o.dir);
  o.clock->advance(milliseconds(100));
  f.frame();
  EXPECT_FALSE(o->dirty);
}

TEST(EditorUpdate, TheKeyTable) {
  struct Case {
    const char* name;
    // May be empty, for a case that starts from the opened state; the loop tests it before the
    // call. `check` is called without a test, so each case needs one.
    std::function<void(Editor&, screen::EditorPanels&)> before;
    // Key code and modifiers, sent one after another in this order.
    std::vector<std::pair<int, int>> keys;
    std::function<void(const Editor&, const screen::EditorPanels&)> check;
  };
  // Playhead values are milliseconds on a timeline of 3000, and px_per_s is the zoom. The limits
  // are reached from close by: 10 less a frame of 16.67 stops at 0, 2500 plus 1000 stops at 3000,
  // 390 zooms in to 400 and 6 zooms out to 5.
  const Case cases[] = {
      {"left one frame, never below 0", [](Editor& e, screen::EditorPanels&) { e.playhead = 10; }, {{key::Left, 0}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, 0); }},
      {"right one frame", [](Editor& e, screen::EditorPanels&) { e.playhead = 100; }, {{key::Right, 0}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, 100 + 16.666666666666668); }},
      {"shift right a second, not beyond the end", [](Editor& e, screen::EditorPanels&) { e.playhead = 2500; }, {{key::Right, kShift}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, e.timeline_end()); }},
      {"shift left a second", [](Editor& e, screen::EditorPanels&) { e.playhead = 2500; }, {{key::Left, kShift}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, 1500); }},
      {"home and end", [](Editor& e, screen::EditorPanels&) { e.playhead = 1000; }, {{key::End, 0}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, 3000); }},
      {"cmd left", [](Editor& e, screen::EditorPanels&) { e.playhead = 1000; }, {{key::Left, kCtrl}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_DOUBLE_EQ(e.playhead, 0); }},
      {"zoom in, at most 400", [](Editor&, screen::EditorPanels& p) { p.main_area.px_per_s = 390; }, {{61, kCtrl}},
       [](const Editor&, const screen::EditorPanels& p) { EXPECT_FLOAT_EQ(p.main_area.px_per_s, 400); }},
      {"zoom out, at least 5", [](Editor&, screen::EditorPanels& p) { p.main_area.px_per_s = 6; }, {{45, kCtrl}},
       [](const Editor&, const screen::EditorPanels& p) { EXPECT_FLOAT_EQ(p.main_area.px_per_s, 5); }},
      {"cmd 6 has no section", [](Editor& e, screen::EditorPanels&) { e.sidebar_section = SidebarSection::General; }, {{54, kCtrl}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_EQ(e.sidebar_section, SidebarSection::General); }},
      {"cmd 7 shows captions", {}, {{55, kCtrl}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_EQ(e.sidebar_section, SidebarSection::Captions); }},
      {"cmd z with nothing to undo", {}, {{key::Z, kCtrl}},
       [](const Editor& e, const screen::EditorPanels&) {
         EXPECT_TRUE(e.document.history.redo_steps().empty());
         EXPECT_FALSE(e.status);
       }},
      {"s splits, cmd z undoes, cmd shift z redoes", [](Editor& e, screen::EditorPanels&) { e.playhead = 1000; },
       {{83, 0}, {key::Z, kCtrl}, {key::Z, kCtrl | kShift}},
       [](const Editor& e, const screen::EditorPanels&) {
         // One slice becomes two by the split, one by the undo and two again by the redo, which
         // puts its step back on the undo side and leaves nothing to redo.
         EXPECT_EQ(e.project().scenes.front().slices.size(), 2u);
         EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
         EXPECT_TRUE(e.document.history.redo_steps().empty());
       }},
      {"cmd s saves with the announcement", [](Editor& e, screen::EditorPanels&) { e.dirty = true; }, {{83, kCtrl}},
       [](const Editor& e, const screen::EditorPanels&) {
         EXPECT_FALSE(e.dirty);
         // The save by key is announced, unlike the automatic one.
         EXPECT_EQ(e.status->text, "Saved");
         // The same key without Ctrl splits, so the modifier has to keep the split from running as
         // well.
         EXPECT_EQ(e.project().scenes.front().slices.size(), 1u);  // not a split
       }},
      {"cmd backslash hides the sidebar", {}, {{92, kCtrl}}, [](const Editor& e, const screen::EditorPanels&) { EXPECT_FALSE(e.sidebar_open); }},
      {"cmd l: the agent, shown", [](Editor& e, screen::EditorPanels&) { e.sidebar_open = false; }, {{76, kCtrl}},
       [](const Editor& e, const screen::EditorPanels& p) {
         EXPECT_TRUE(e.sidebar_open);
         EXPECT_EQ(e.sidebar_section, SidebarSection::Agent);
         // The prompt field has the keyboard, or takes it in the next frame.
         EXPECT_TRUE(p.agent.focus_request ||
                     (p.agent.layout.prompt_id != 0 && ImGui::GetActiveID() == p.agent.layout.prompt_id));
       }},
      {"cmd e opens the export window", {}, {{69, kCtrl}},
       [](const Editor&, const screen::EditorPanels& p) { EXPECT_TRUE(p.export_state.open); }},
      {"space plays", {}, {{key::Space, 0}}, [](const Editor& e, const screen::EditorPanels&) { EXPECT_TRUE(e.playing); }},
      {"space does nothing while its window is open", [](Editor&, screen::EditorPanels& p) { p.export_state.open = true; },
       {{key::Space, 0}}, [](const Editor& e, const screen::EditorPanels&) { EXPECT_FALSE(e.playing); }},
      {"escape closes the recorder panel", [](Editor& e, screen::EditorPanels&) { e.voice_over_panel_open = true; }, {{key::Escape, 0}},
       [](const Editor& e, const screen::EditorPanels&) { EXPECT_FALSE(e.voice_over_panel_open); }},
  };
  // All cases share this one editor, so whatever a case changes must be put back at the end of the
  // loop, or the cases after it start from the wrong state.
  Opened o = open_fixture("update-keys");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFrames f(o);
    f.frame();
    if (c.before) c.before(*o, *o.panels);
    for (auto [code, mods] : c.keys) f.key(code, mods);
    written(*o);  // a save a key handed over has ended
    c.check(*o, *o.panels);
    // Back to the opened state for the next case.
    while (!o->document.history.undo_steps().empty()) o->undo();
    // Undoing everything turns the steps into redo steps; they have to go too, as some cases
    // expect an empty redo list.
    o->document.history.clear();
    o->status.reset();
    // The case that plays leaves playback on, and a later one expects Space not to have started
    // it.
    o->playing = false;
    o->playhead = 0;
    // An export window left open would keep Space from playing in the case after it.
    o.panels->export_state = {};
    o->sidebar_open = true;
    o->sidebar_section = SidebarSection::Agent;
    o.panels->main_area = {};
  }
}

// What the window system hands over for `xdotool key ctrl+shift+z`: each key after the
// modifiers held before it, and Shift and Ctrl let go before the Z.
std::vector<ui::InputEvent> ctrl_shift_z_chord() {
  using ui::ev::Key;
  using Mods = ui::ev::Modifiers;
  constexpr int kLeftShift = 340, kLeftCtrl = 341;
  // The first modifier flag is Ctrl, the second Shift. The chord ends with neither held, so a
  // frame that gets all of it and looks at the modifiers only at its end would see a plain Z.
  return {Mods{},           Key{kLeftCtrl, true},  Mods{true},       Key{kLeftShift, true},
          Mods{true, true}, Key{key::Z, true},     Mods{true, true}, Key{kLeftShift, false},
          Mods{true},       Key{kLeftCtrl, false}, Mods{},           Key{key::Z, false}};
}

// The frames may cut the chord anywhere: the Z is read with the modifiers it came with.
TEST(EditorUpdate, CtrlShiftZRedoesWhereverTheFramesCutTheChord) {
  Opened o = open_fixture("update-chord");
  EditorFrames f(o);
  f.frame();
  // Two splits make three slices and two undo steps, the state that each round below must come
  // back to.
  for (double at : {1000.0, 2000.0}) {
    o->playhead = at;
    o->split_at_playhead();
  }
  const std::vector<ui::InputEvent> chord = ctrl_shift_z_chord();
  // Twelve events give thirteen cuts. Cuts 0 and 12 put the whole chord in one frame and leave the
  // other without input; cut 5 parts the Z from the modifiers sent just before it.
  for (std::size_t cut = 0; cut <= chord.size(); ++cut) {
    SCOPED_TRACE(cut);
    while (!o->document.history.redo_steps().empty()) o->redo();
    // Leaves two slices and one step to redo. A chord taken for Ctrl+Z would undo once more and
    // leave one slice, where a redo gives three.
    o->undo();
    f.frame({chord.begin(), chord.begin() + std::ptrdiff_t(cut)});
    f.frame({chord.begin() + std::ptrdiff_t(cut), chord.end()});
    f.frame();
    EXPECT_EQ(o->project().scenes.front().slices.size(), 3u);
    EXPECT_EQ(o->document.history.undo_steps().size(), 2u);
    EXPECT_TRUE(o->document.history.redo_steps().empty());
  }
}

TEST(EditorUpdate, SeveralToolKeysInOneFrameTheMaskWins) {
  Opened o = open_fixture("update-tools");
  EditorFrames f(o);
  f.frame();
  o->playhead = 500;
  f.frame({ui::ev::Key{84, true}, ui::ev::Key{73, true}, ui::ev::Key{77, true}});
  // The releases come a frame later, so all three presses belong to the same frame.
  f.frame({ui::ev::Key{84, false}, ui::ev::Key{73, false}, ui::ev::Key{77, false}});
  EXPECT_EQ(o->project().scenes.front().masks.size(), 1u);
  // A single step shows that the other two keys made no edit of their own.
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
}

TEST(EditorUpdate, PlaybackStopsExactlyAtTheEndAndSpaceStartsAgainFromZero) {
  Opened o = open_fixture("update-end");
  EditorFrames f(o);
  f.frame();
  o->playhead = 2900;
  o->toggle_playback();
  f.frame();
  // 2900 + 500 would be 3400, beyond the end at 3000: the playhead is held at the end and playback
  // stops in the same frame.
  o.clock->advance(milliseconds(500));
  f.frame();
  EXPECT_FALSE(o->playing);
  EXPECT_DOUBLE_EQ(o->playhead, 3000);
  f.key(key::Space);
  EXPECT_TRUE(o->playing);
  // A bound instead of 0 leaves room for playback to move on while the key is sent; going on from
  // the end would leave the playhead near 3000.
  EXPECT_LT(o->playhead, 100);
}

TEST(EditorUpdate, TypingARenameTriggersNoShortcut) {
  Opened o = open_fixture("update-typing");
  EditorFrames f(o);
  f.frame();
  f.click("project name");
  f.frame();
  ASSERT_TRUE(o->rename_buffer);
  f.frame();
  // A typed letter arrives as a key press and as text. The press is the one that splits in the key
  // table, so it must be ignored while the name field is open.
  f.frame({ui::ev::Key{83, true}, ui::ev::Text{U's'}});
  f.frame({ui::ev::Key{83, false}});
  EXPECT_EQ(o->project().scenes.front().slices.size(), 1u);
  EXPECT_TRUE(o->document.history.undo_steps().empty());
}

TEST(EditorScreen, FourPanelsAroundThePreview) {
  Opened o = open_fixture("screen-panels");
  EditorFrames f(o);
  f.frame();
  // The top bar takes 56 of the 800 pixels and leaves 744. The sidebar is 430 wide on the right,
  // and the main area has its least height of 200, a quarter being only 186. The preview gets what
  // is left, and neighbours share their edges without a gap.
  EXPECT_EQ(f.control("panel top"), (ui::Rect{{0, 0}, {1280, 56}}));
  EXPECT_EQ(f.control("panel sidebar"), (ui::Rect{{850, 56}, {1280, 800}}));
  EXPECT_EQ(f.control("panel main"), (ui::Rect{{0, 600}, {850, 800}}));  // a quarter of 744 is below 200
  EXPECT_EQ(f.control("panel preview"), (ui::Rect{{0, 56}, {850, 600}}));

  EditorFrames tall(o, {1280, 1400});
  tall.frame();
  // The taller window leaves 1344, whose quarter of 336 is above the least height, so here the
  // share decides.
  EXPECT_FLOAT_EQ(tall.control("panel main").height(), (1400 - 56) / 4.0f);
}

TEST(EditorScreen, PlaySplitUndoAndRedoByClicks) {
  Opened o = open_fixture("screen-clicks");
  EditorFrames f(o);
  f.frame();
  o->playhead = 1200;
  f.click("split");
  EXPECT_EQ(o->project().scenes.front().slices.size(), 2u);
  EXPECT_EQ(o->status->text, "Split");
  f.click("undo");
  EXPECT_EQ(o->project().scenes.front().slices.size(), 1u);
  f.click("redo");
  EXPECT_EQ(o->project().scenes.front().slices.size(), 2u);
  // The redo brings back the same single step instead of adding a second one.
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  f.click("play");
  EXPECT_TRUE(o->playing);
  f.click("play");
  EXPECT_FALSE(o->playing);
}

TEST(EditorScreen, TheExportModalsBackdropClosesItUnlessAJobRuns) {
  Opened o = open_fixture("screen-export");
  EditorFrames f(o);
  f.frame();
  f.key(69, kCtrl);
  f.frame();
  ASSERT_TRUE(o.panels->export_state.open);
  f.click_at({30, 700});  // the backdrop (the main area below it takes nothing)
  EXPECT_FALSE(o.panels->export_state.open);
  // The click closed the modal without also making an edit in the editor beneath it.
  EXPECT_TRUE(o->document.history.undo_steps().empty());

  // A running export: the job's end would be its sender going, so the test keeps it.
  auto [job, receiver] = vl::channel<jobs::ExportMsg>();
  o.panels->export_state.open = true;
  // Holding the receiver is what makes the panel count a job as running; now the same click on the
  // backdrop must leave the modal open.
  o.panels->export_state.receiver = std::move(receiver);
  f.frame();
  f.click_at({30, 700});
  EXPECT_TRUE(o.panels->export_state.open);
  o->toggle_playback();
  f.frame();
  EXPECT_FALSE(o->playing);  // an export stops playback
}

}  // namespace
}  // namespace vorelle::editor::testing
