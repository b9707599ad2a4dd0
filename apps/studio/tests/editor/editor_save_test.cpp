/*
 * Checks what a save leaves on disk and in the editor. Each test opens a fixture project, sets a
 * playhead or makes an edit, calls save and then written, and only after that looks at
 * project.json, the status or the flags. An announced save, save(true), puts its outcome in the
 * status, while a successful save(false) leaves the status alone.
 */
#include "support/editor_fixture.h"

#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorelle::editor {
namespace {
using testing::open_fixture;
using testing::slices_of;
using testing::written;

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stored position in project.json as written, and how often the key appears.
std::pair<std::string, std::size_t> stored_position(const std::filesystem::path& dir) {
  // Searched as text, not parsed, so that a key written twice is counted and the number is
  // compared exactly as it was written.
  const std::string text = file_text(dir / "project.json");
  const std::string key = "\"" + std::string(kPlaybackPositionKey) + "\":";
  std::size_t count = 0;
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++count;
  const auto at = text.find(key);
  if (at == std::string::npos) return {"", 0};
  const auto start = text.find_first_not_of(' ', at + key.size());
  // The value ends at the first comma, brace or line end: from `: 12000,` this takes "12000".
  return {text.substr(start, text.find_first_of(",}\n", start) - start), count};
}

TEST(EditorSave, StoresThePlayheadsSourceTimeOnceInItsPlace) {
  // The slice starts at 10000 in the source and the playhead is at 2000 on the timeline. At scale
  // 1 that is 10000 + 2000 = 12000; at 0.5 the source runs twice as fast, so 10000 + 2000 / 0.5 =
  // 14000.
  const std::pair<double, const char*> cases[] = {{1, "12000"}, {0.5, "14000"}};
  for (const auto& [scale, stored] : cases) {
    // Captured by value: clang 14 cannot capture a structured binding.
    auto e = open_fixture("save-position", [&, scale = scale](vl_project::Project& p) {
      slices_of(p, {{10000, 20000}}, scale);
      p.extra.insert("firstKept", 1);
    });
    ASSERT_TRUE(e.editor);
    e->playhead = 2000;
    e->save(true);
    written(*e);
    EXPECT_EQ(stored_position(e.dir), std::make_pair(std::string(stored), std::size_t{1})) << scale;
    EXPECT_EQ(e->status->text, "Saved");
    // A second save keeps the key where it was first added: after the kept key before it.
    e->playhead = 0;
    e->save(true);
    written(*e);
    written(*e);
    EXPECT_EQ(stored_position(e.dir).second, 1u);
    const auto& extra = e->project().extra;
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra.begin()->key, "firstKept");
    EXPECT_FALSE(e->dirty);
  }
  // Without slices no source time belongs to the playhead, so 0 is stored although it stands at
  // 500.
  auto empty = open_fixture("save-no-segments", [](vl_project::Project& p) { p.scenes.front().slices.clear(); });
  ASSERT_TRUE(empty.editor);
  empty->playhead = 500;
  empty->save(false);
  written(*empty);
  EXPECT_EQ(stored_position(empty.dir).first, "0");
}

TEST(EditorSave, ASilentSaveLeavesThePreviewPictureForTheLeavingSave) {
  auto e = open_fixture("save-silent");
  ASSERT_TRUE(e.editor);
  // No slice has to exist at this index: the call still marks the project dirty, which is all the
  // test needs.
  e->delete_slice(5);  // an edit (of nothing)
  ASSERT_TRUE(e->dirty);
  e->save(false);
  written(*e);
  EXPECT_FALSE(e->dirty);
  EXPECT_TRUE(e->preview_picture_pending);
  EXPECT_FALSE(e->status);
  // Unsaved although dirty is false: the pending preview picture alone is enough to make leaving
  // save again.
  EXPECT_TRUE(e->has_unsaved_changes());
  EXPECT_TRUE(e->save_if_changed());  // leaving saves once more, announced
  written(*e);
  EXPECT_EQ(e->status->text, "Saved");
  EXPECT_FALSE(e->has_unsaved_changes());
  e->set_status("left alone");
  EXPECT_TRUE(e->save_if_changed());  // right after an announced save: nothing
  EXPECT_EQ(e->status->text, "left alone");
}

TEST(EditorSave, AFailedWriteSaysWhyAndStaysDirty) {
  auto e = open_fixture("save-failure");
  ASSERT_TRUE(e.editor);
  e->delete_slice(5);
  const auto seen = e->project_json_mtime;
  // A directory where the package writer must put a file.
  std::filesystem::remove(e.dir / "meta.json");
  // The inner directory keeps meta.json from being empty, so neither a rename over it nor a plain
  // remove can clear the way.
  std::filesystem::create_directories(e.dir / "meta.json" / "in-the-way");
  ::testing::internal::CaptureStderr();
  e->save(true);
  written(*e);
  e->save(true);  // the same line still stands: logged once
  written(*e);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(e->status);
  EXPECT_TRUE(e->status->text.starts_with("Save failed: ")) << e->status->text;
  EXPECT_GT(e->status->text.size(), std::string("Save failed: ").size());
  // Built from the status, so the log has to give the same reason as the editor shows.
  const std::string line = " warning vorelle::editor: " + e->status->text + "\n";
  EXPECT_NE(logged.find(line), std::string::npos) << logged;
  // The first and the last match are the same place, so the line was logged exactly once over two
  // failed saves.
  EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
  EXPECT_TRUE(e->dirty);
  EXPECT_EQ(e->project_json_mtime, seen);
}

TEST(EditorSave, TheEditorsOwnSaveIsNoChangeOnDisk) {
  auto e = open_fixture("save-own");
  ASSERT_TRUE(e.editor);
  e->playhead = 1000;
  e->delete_slice(5);
  e->save(false);
  written(*e);
  e->set_status("mine");
  // Two seconds are past the check's interval, so check_disk really looks at the file just saved.
  e.clock->advance(std::chrono::seconds(2));
  e->check_disk();
  EXPECT_EQ(e->status->text, "mine");
  // The one step is the delete's; taking the save for an outside change would have added a second.
  EXPECT_EQ(e->document.history.undo_steps().size(), 1u);
}

}  // namespace
}  // namespace vorelle::editor
