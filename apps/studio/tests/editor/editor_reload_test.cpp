/*
 * Checks what the editor does when project.json changes underneath it. Each test opens a fixture
 * project, rewrites or touches the file from outside, moves the fixture's clock on and calls
 * check_disk, then reads the status line, the undo history and the project in memory. A difference
 * that counts is taken in as one undoable step; with unsaved edits or an unusable file the project
 * stays as it was and only the status tells of it.
 */
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using testing::Opened;
using testing::open_fixture;
namespace fs = std::filesystem;

// Another program writes project.json (`project` as the file, or `text` as it is); its time moves.
void write_outside(Opened& e, const vl_project::Project& project) {
  // The time is read before the write and set from that afterwards. Two writes close together
  // could otherwise carry the same time on a coarse file system, and the change would not show.
  const auto before = fs::last_write_time(e.dir / "project.json");
  vl_session::testing::write_project(e.dir, project);
  fs::last_write_time(e.dir / "project.json", before + std::chrono::seconds(5));
}
void write_outside(Opened& e, const std::string& text) {
  const auto before = fs::last_write_time(e.dir / "project.json");
  vl_session::testing::write_text(e.dir / "project.json", text);
  fs::last_write_time(e.dir / "project.json", before + std::chrono::seconds(5));
}
// The next once-a-second check.
void next_check(Opened& e) {
  // 1100 ms puts the clock just past the one-second interval without the test having to wait.
  e.clock->advance(std::chrono::milliseconds(1100));
  e->check_disk();
}

TEST(EditorReload, AFileThatReadsTheSameReloadsNothing) {
  auto e = open_fixture("reload-same");
  ASSERT_TRUE(e.editor);
  // Touched only.
  fs::last_write_time(e.dir / "project.json", fs::last_write_time(e.dir / "project.json") + std::chrono::seconds(3));
  next_check(e);
  // Different only in the stored playback position, which is the editor's own.
  e->project().extra.insert(std::string(kPlaybackPositionKey), 1000.0);
  // The file says 2500 where the project in memory says 1000, so a plain comparison of the two
  // would find a change.
  vl_project::Project other = e->project().clone();
  other.extra.insert(std::string(kPlaybackPositionKey), 2500.0);
  write_outside(e, other);
  next_check(e);
  EXPECT_FALSE(e->status);
  EXPECT_TRUE(e->document.history.undo_steps().empty());
  EXPECT_FALSE(e->dirty);
}

TEST(EditorReload, UnsavedEditsAndUnreadableFilesAreReportedOncePerChange) {
  auto e = open_fixture("reload-reports");
  ASSERT_TRUE(e.editor);
  const vl_project::Project original = e->project().clone();
  // Each status is a beginning only, since the JSON error goes on with details that the test does
  // not fix.
  const struct {
    const char* what;
    bool dirty;
    std::function<void(Opened&)> write;
    std::string status;
  } cases[] = {
      {"unsaved edits", true,
       [&](Opened& o) {
         vl_project::Project p = original.clone();
         p.name = "Changed elsewhere";
         write_outside(o, p);
       },
       "The project changed on disk; keeping your edits"},
      {"a broken file", false, [](Opened& o) { write_outside(o, std::string("{\"json\": ")); },
       "The project changed on disk but could not be read: JSON error in "},
      {"a project without scenes", false,
       [&](Opened& o) {
         vl_project::Project p = original.clone();
         p.scenes.clear();
         write_outside(o, p);
       },
       "The project changed on disk but could not be read: project has no scenes"},
  };
  for (const auto& c : cases) {
    // Set directly rather than by an edit, so the undo history is still empty at the end.
    e->dirty = c.dirty;
    c.write(e);
    next_check(e);
    ASSERT_TRUE(e->status) << c.what;
    EXPECT_TRUE(e->status->text.starts_with(c.status)) << c.what << ": " << e->status->text;
    EXPECT_TRUE(vl_project::Project::eq(e->project(), original)) << c.what;
    EXPECT_EQ(e->dirty, c.dirty) << c.what;
    // The marker would be overwritten if the second check, with no write in between, reported the
    // same file again.
    e->set_status("seen");
    next_check(e);
    EXPECT_EQ(e->status->text, "seen") << c.what << ": reported twice";
  }
  EXPECT_TRUE(e->document.history.undo_steps().empty());
}

TEST(EditorReload, AnOutsideChangeIsOneUndoableStep) {
  auto e = open_fixture("reload-step");
  ASSERT_TRUE(e.editor);
  const vl_project::Project original = e->project().clone();
  // 100 steps to undo and one to redo, each the project as it is.
  while (e->document.history.undo_steps().size() < 101) e->push_undo();
  // Leaves 100 steps to undo and one to redo, so the reload has a redo step to clear and a full
  // history to add to.
  e->document.history.undo(e->project());
  // Counted after the undo, so that only the reload's own load is in the difference.
  const int loads = e->playback.loads();

  vl_project::Project changed = original.clone();
  changed.name = "Changed elsewhere";
  vl_project::VoiceOver voice;
  voice.id = "v1";
  voice.file_name = "take.wav";
  voice.voiceover_duration_ms = 1000;
  changed.scenes.front().voice_overs.push_back(voice);
  write_outside(e, changed);
  next_check(e);
  ASSERT_TRUE(e->status);
  EXPECT_EQ(e->status->text, "Updated from disk \u00B7 Ctrl+Z undoes it");
  EXPECT_EQ(e->project().name, "Changed elsewhere");
  EXPECT_EQ(e->playback.loads(), loads + 1);  // the voice-overs changed
  EXPECT_FALSE(e->dirty);
  EXPECT_FALSE(e->last_edit_at);
  EXPECT_TRUE(e->preview_picture_pending);
  EXPECT_TRUE(e->document.history.redo_steps().empty());
  EXPECT_EQ(e->document.history.undo_steps().size(), 101u);  // not trimmed

  // A commit then pushes one and drops one.
  vl_project::Project before = e->project().clone();
  e->project().name = "by hand";
  e->commit(std::move(before));
  EXPECT_EQ(e->document.history.undo_steps().size(), 101u);
  // The first undo takes back "by hand", the second the reload. The step dropped by the commit was
  // an older copy of the original, so both are still there.
  e->undo();
  e->undo();
  EXPECT_TRUE(vl_project::Project::eq(e->project(), original));
}

}  // namespace
}  // namespace vorelle::editor
