#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using testing::open_fixture;
using testing::slices_of;

// A commit that changes the project's name to `name`.
void rename_commit(Editor& e, const std::string& name) {
  vl_project::Project before = e.project().clone();
  e.project().name = name;
  e.commit(std::move(before));
}

TEST(EditorState, CommitUndoAndRedoKeepTheStacksAsDocumented) {
  auto e = open_fixture("state-stacks");
  ASSERT_TRUE(e.editor);

  // An equal commit records nothing and changes nothing.
  e->playhead = 1234;
  e->commit(e->project().clone());
  EXPECT_TRUE(e->document.history.undo_steps().empty());
  EXPECT_FALSE(e->dirty);
  EXPECT_EQ(e->playhead, 1234);

  // 101 commits keep 100 snapshots; undoing them all reaches the state after the first commit.
  for (int i = 1; i <= 101; ++i) rename_commit(*e, "n" + std::to_string(i));
  EXPECT_EQ(e->document.history.undo_steps().size(), 100u);
  EXPECT_TRUE(e->dirty);
  for (int i = 0; i < 100; ++i) e->undo();
  EXPECT_EQ(e->project().name, "n1");
  EXPECT_EQ(e->document.history.redo_steps().size(), 100u);
  e->undo();  // nothing left
  EXPECT_EQ(e->project().name, "n1");

  // Undo then redo restores the project and the stack's length; a commit empties redo.
  e->redo();
  e->undo();
  EXPECT_EQ(e->project().name, "n1");
  EXPECT_TRUE(e->document.history.undo_steps().empty());
  e->redo();
  EXPECT_EQ(e->project().name, "n2");
  EXPECT_EQ(e->document.history.undo_steps().size(), 1u);
  rename_commit(*e, "other");
  EXPECT_TRUE(e->document.history.redo_steps().empty());

  // push_undo does not trim: 103 stays 103 after a trimming commit.
  while (e->document.history.undo_steps().size() < 103) e->push_undo();
  rename_commit(*e, "again");
  EXPECT_EQ(e->document.history.undo_steps().size(), 103u);
}

TEST(EditorState, ANanProjectCommitsAStepEvenUnchanged) {
  auto e = open_fixture("state-nan");
  ASSERT_TRUE(e.editor);
  e->project().config.cursor.size = std::numeric_limits<double>::quiet_NaN();
  e->commit(e->project().clone());
  EXPECT_EQ(e->document.history.undo_steps().size(), 1u);
}

// A panel edits from the view alone: each way in leaves the editor as its own methods do.
TEST(EditorState, EditsThroughTheViewRefreshTheEditorAndStepTheHistory) {
  // Two slices at half speed: 0..5000 and 5000..8000 on the timeline.
  auto e = open_fixture("state-view-edits", [](vl_project::Project& p) { slices_of(p, {{0, 2500}, {2500, 4000}}, 2); });
  ASSERT_TRUE(e.editor);
  const EditorView view = e->view();
  auto slices = [&]() -> auto& { return view.project().scenes.front().slices; };

  // A live frame: the session shows the change, the project is marked changed, no step yet.
  Gesture drag(view.project());
  slices().front().source_end_ms = 2000;
  view.live_changed();
  EXPECT_DOUBLE_EQ(e->timeline_end(), 7000);
  EXPECT_TRUE(e->dirty);
  EXPECT_TRUE(e->document.history.undo_steps().empty());
  drag.commit(view);
  EXPECT_EQ(e->document.history.undo_steps().size(), 1u);

  // A snapshot step and the refresh: the playhead stays on the shorter timeline.
  e->playhead = 7000;
  view.snapshot_step();
  slices().pop_back();
  view.project_changed();
  EXPECT_DOUBLE_EQ(e->playhead, 4000);
  EXPECT_EQ(e->document.history.undo_steps().size(), 2u);

  // A commit of an unchanged copy records nothing; undo brings both steps back.
  view.commit(view.project().clone());
  EXPECT_EQ(e->document.history.undo_steps().size(), 2u);
  e->undo();
  e->undo();
  EXPECT_DOUBLE_EQ(e->timeline_end(), 8000);
}

TEST(EditorState, PreviewSizeIs1080HighAndEvenWide) {
  const struct {
    double w, h;
    std::uint32_t width;
  } cases[] = {{1920, 1080, 1920}, {1000, 1080, 1000}, {2561, 1440, 1920}, {1919, 1080, 1918},
               {-5, 1080, 0},     {1e12, 1, 4294967294u}};
  for (const auto& c : cases) {
    const auto [w, h] = preview_size(c.w, c.h);
    EXPECT_EQ(w, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(h, 1080u);
  }
}

TEST(EditorState, TheRefreshKeepsThePlayheadInsideTheTimelineAndPlayRestartsAtTheEnd) {
  // Two slices at half speed: 0..5000 and 5000..8000 on the timeline.
  auto e = open_fixture("state-playhead", [](vl_project::Project& p) { slices_of(p, {{0, 2500}, {2500, 4000}}, 2); });
  ASSERT_TRUE(e.editor);
  ASSERT_DOUBLE_EQ(e->timeline_end(), 8000);
  e->playhead = 8000;
  e->delete_slice(1);
  EXPECT_DOUBLE_EQ(e->playhead, 5000);
  e->playhead = 3000;
  e->project_changed();
  EXPECT_DOUBLE_EQ(e->playhead, 3000);

  const std::pair<double, double> plays[] = {{4999.5, 0}, {4998, 4998}};
  for (const auto& [at, from] : plays) {
    e->playing = false;
    e->playhead = at;
    e->toggle_playback();
    EXPECT_TRUE(e->playing);
    EXPECT_DOUBLE_EQ(e->playhead, from);
    std::lock_guard lock(e->playback.shared()->mutex);
    EXPECT_TRUE(e->playback.shared()->playing);
    EXPECT_DOUBLE_EQ(e->playback.shared()->position_ms, from);
    EXPECT_FALSE(e->playback.shared()->clock_anchor);
  }
  e->toggle_playback();
  EXPECT_FALSE(e->playing);
  EXPECT_DOUBLE_EQ(e->playhead, 4998);
}

TEST(EditorState, SelectionKeepsOneMemberAndTheSidebarFollowsItsRules) {
  auto e = open_fixture("state-selection");
  ASSERT_TRUE(e.editor);
  e->document.selection.chapter = "c1";
  e->document.selection.item = selected::Clip{0};
  e->select_mask("m1");
  EXPECT_FALSE(e->document.selection.clip());
  e->select_music_clip("mu1");
  EXPECT_FALSE(e->document.selection.mask());
  e->select_voice_over("v1");
  EXPECT_FALSE(e->document.selection.music());
  e->select_layer_item("t1");
  EXPECT_FALSE(e->document.selection.voice_over());
  EXPECT_EQ(e->document.selection.chapter, "c1");  // never touched by the select operations
  // Another item brings the sidebar forward; the same item again leaves it alone.
  EXPECT_EQ(e->sidebar_section, SidebarSection::General);
  e->sidebar_section = SidebarSection::Agent;
  e->sidebar_open = false;
  e->select_layer_item("t1");
  EXPECT_EQ(e->sidebar_section, SidebarSection::Agent);
  EXPECT_FALSE(e->sidebar_open);
  e->select_layer_item("t2");
  EXPECT_EQ(e->sidebar_section, SidebarSection::General);
  EXPECT_TRUE(e->sidebar_open);

  // A new section clears a selected audio clip but keeps the music clip and the chapter.
  e->document.selection.item = selected::AudioClip{"a1"};
  e->set_sidebar_section(SidebarSection::Audio);
  EXPECT_FALSE(e->document.selection.audio_clip());
  e->document.selection.item = selected::Music{"mu1"};
  e->set_sidebar_section(SidebarSection::General);
  EXPECT_EQ(e->document.selection.music(), "mu1");
  EXPECT_EQ(e->document.selection.chapter, "c1");
  e->document.selection.item = selected::AudioClip{"a1"};
  e->set_sidebar_section(SidebarSection::General);  // the same section clears nothing
  EXPECT_EQ(e->document.selection.audio_clip(), "a1");
}

}  // namespace
}  // namespace vorelle::editor
