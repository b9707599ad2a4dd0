/*
 * Checks the undo history, the gesture that folds a drag into one undo step, and the selection.
 * History is driven on its own with projects that differ only in name, so a name tells which
 * snapshot sits where. The gesture and sidebar tests need an editor from open_fixture, because a
 * gesture commits through the editor's view and the view switch is the editor's own. The other
 * selection tests work on a bare Selection.
 */
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using testing::open_fixture;

vl_project::Project named(const std::string& name) {
  vl_project::Project p;
  p.name = name;
  return p;
}

TEST(History, KeepsTheNewestStepsAndACommitEndsRedo) {
  History h;
  // Commits one step more than the limit, so step 0 falls off the front; with step 100 the newest,
  // the limit is 100.
  for (std::size_t i = 0; i <= kUndoLimit; ++i) h.commit(named("step " + std::to_string(i)));
  ASSERT_EQ(h.undo_steps().size(), kUndoLimit);
  EXPECT_EQ(h.undo_steps().front().name, "step 1");
  EXPECT_EQ(h.undo_steps().back().name, "step 100");

  vl_project::Project open = named("open");
  // Undo is an exchange: the newest step moves into open, and what open held goes to the redo
  // side.
  ASSERT_TRUE(h.undo(open));
  EXPECT_EQ(open.name, "step 100");
  ASSERT_EQ(h.redo_steps().size(), 1u);
  EXPECT_EQ(h.redo_steps().back().name, "open");
  ASSERT_TRUE(h.next_redo());
  EXPECT_EQ(h.next_redo()->name, "open");

  h.commit(named("another edit"));
  EXPECT_TRUE(h.redo_steps().empty());
  EXPECT_FALSE(h.redo(open));
  EXPECT_EQ(open.name, "step 100");

  // Past the limit an untrimmed step keeps the oldest; the next trimming commit drops one.
  h.commit_untrimmed(named("outside change"));
  // The undo left 99 steps and the commit after it made 100, so this is the 101st. The commit
  // below would make 102, and dropping a single step brings it back to 101.
  EXPECT_EQ(h.undo_steps().size(), kUndoLimit + 1);
  h.commit(named("edit"));
  EXPECT_EQ(h.undo_steps().size(), kUndoLimit + 1);

  h.clear();
  EXPECT_FALSE(h.undo(open));
  EXPECT_FALSE(h.next_undo());
}

TEST(Gesture, CommitsOneStepOnlyWhenTheProjectChanged) {
  auto e = open_fixture("gesture-steps");
  ASSERT_TRUE(e.editor);
  Gesture g;
  EXPECT_FALSE(g.held());
  g.commit(e->view());  // nothing held: nothing happens
  EXPECT_TRUE(e->document.history.undo_steps().empty());

  g.begin(e->project());
  ASSERT_TRUE(g.held());
  // Cleared here so that the later check shows an unchanged gesture does not mark the editor
  // dirty.
  e->dirty = false;
  g.commit(e->view());  // back where it began
  EXPECT_FALSE(g.held());
  EXPECT_TRUE(e->document.history.undo_steps().empty());
  EXPECT_FALSE(e->dirty);

  const std::string name = e->project().name;
  g.begin(e->project());
  e->project().name = "dragged";
  // Two changes inside one gesture still give one step, and that step holds the project as it was
  // at begin.
  e->project().name = "dragged further";
  EXPECT_EQ(g.before().name, name);
  g.commit(e->view());
  ASSERT_EQ(e->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(e->document.history.undo_steps().back().name, name);

  g.begin(e->project());
  e->project().name = "dropped";
  // Dropping forgets the snapshot, so the commit that follows has nothing held and the count stays
  // at 1.
  g.drop();
  g.commit(e->view());
  EXPECT_EQ(e->document.history.undo_steps().size(), 1u);
}

TEST(Selection, HoldsOneItemAndAChapterUntilTheTimelineSettlesThem) {
  Selection s;
  s.chapter = "c";
  s.settle();
  EXPECT_EQ(s.chapter, "c");  // nothing else selected: the chapter stays

  s.item = selected::Zoom{"z"};
  EXPECT_EQ(s.chapter, "c");  // an item beside it until the end of the frame
  s.item = selected::AudioClip{"a"};
  EXPECT_FALSE(s.zoom());
  EXPECT_EQ(s.audio_clip(), "a");
  s.drop<selected::Zoom>();
  EXPECT_EQ(s.audio_clip(), "a");  // dropping another kind keeps it
  s.settle();
  EXPECT_FALSE(s.chapter);

  s.chapter = "c";
  // Taking a kind that is not selected returns nothing and leaves the audio clip for the next
  // call.
  EXPECT_FALSE(s.take<selected::Music>());
  const auto taken = s.take<selected::AudioClip>();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, "a");
  EXPECT_FALSE(s.has_item());
  EXPECT_EQ(s.chapter, "c");
}

TEST(Selection, AnAudioClipAddedByARightClickKeepsTheItemBesideIt) {
  Selection s;
  s.item = selected::Clip{2};
  s.add_audio_clip("a");
  EXPECT_EQ(s.audio_clip(), "a");
  EXPECT_EQ(s.clip(), 2u);
  EXPECT_TRUE(s.holds<selected::Clip>());
  s.add_audio_clip("b");  // another audio clip keeps what the first kept
  EXPECT_EQ(s.clip(), 2u);
  const auto taken = s.take<selected::AudioClip>();  // as Delete takes it
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, "b");
  EXPECT_EQ(s.clip(), 2u);
  EXPECT_FALSE(s.audio_clip());

  s.item = selected::Zoom{"z"};
  s.add_audio_clip("a");
  // A drop also reaches the item kept beside an audio clip, and leaves the audio clip itself
  // selected.
  s.drop<selected::Zoom>();
  EXPECT_FALSE(s.zoom());
  EXPECT_EQ(s.audio_clip(), "a");

  s.item = selected::VoiceOver{"v"};  // a voice-over is not kept beside
  s.add_audio_clip("a");
  EXPECT_FALSE(s.voice_over());
  s.item = selected::AudioClip{"a"};  // a primary click keeps nothing
  EXPECT_FALSE(s.zoom() || s.clip() || s.mask() || s.layer_item());
}

TEST(Selection, AnotherSidebarViewKeepsOnlyAMusicPartAndTheChapter) {
  auto e = open_fixture("selection-views");
  ASSERT_TRUE(e.editor);
  Selection& s = e->document.selection;
  // Starts in another view so that the switch to Audio is a real change, unlike the repeated one
  // further down.
  e->sidebar_section = SidebarSection::Agent;
  s.chapter = "c";
  e->select_music_clip("m");
  e->set_sidebar_section(SidebarSection::Audio);
  EXPECT_EQ(s.music(), "m");
  EXPECT_EQ(s.chapter, "c");

  e->select_clip(1);
  EXPECT_EQ(s.chapter, "c");
  e->set_sidebar_section(SidebarSection::Audio);  // the same view: kept
  EXPECT_EQ(s.clip(), 1u);
  e->set_sidebar_section(SidebarSection::Captions);
  EXPECT_FALSE(s.has_item());
  EXPECT_EQ(s.chapter, "c");
}

}  // namespace
}  // namespace vorelle::editor
