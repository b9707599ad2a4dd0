/*
 * Tests how projects and recordings get their names and folders, and how folders are moved and
 * foreign packages imported. The name and folder rules are checked on plain values and environment
 * variables. Moves and imports work on real folders, with a second file system to force a copy
 * where a rename cannot do. The last test joins the parts by opening an imported package in an
 * edit session.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "package_fixture.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_core/file_name.h"
#include "vl_core/known_folders.h"
#include "vl_session/create/move_dir.h"
#include "vl_session/create/roveri_reveze_import.h"
#include "vl_session/edit_session.h"

namespace vl_session::create {
namespace {

namespace fs = std::filesystem;

TEST(ProjectFolders, SanitizeFileName) {
  const std::string letters150(150, 'a');
  // The cut at 100 falls just after the blank, and the expected name keeps it: blanks are trimmed
  // before the cut, not after.
  const std::string blank_at_100 = std::string(99, 'a') + " " + std::string(50, 'b');
  // é takes two bytes in UTF-8, so 120 of them are 240 bytes. Keeping 100 of them, 200 bytes,
  // shows that the limit counts characters and never splits one.
  std::string e120, e100;
  for (int i = 0; i < 120; ++i) e120 += "\xC3\xA9";  // é
  for (int i = 0; i < 100; ++i) e100 += "\xC3\xA9";
  // Dots are dropped even inside a name, while a colon stays. A name with nothing left becomes
  // "Recording".
  const std::pair<std::string, std::string> cases[] = {
      {"My.Project", "MyProject"},
      {"2024-05-01 12.34.56", "2024-05-01 123456"},
      {"  <Demo>  ", "Demo"},
      {"???", "Recording"},
      {"", "Recording"},
      {"\xE3\x80\x80 \"'*./<>?\\`| \xC2\xA0", "Recording"},  // ideographic and no-break spaces
      {"a:b", "a:b"},
      {letters150, std::string(100, 'a')},
      {blank_at_100, std::string(99, 'a') + " "},
      {e120, e100},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(vl::sanitize_file_name(in, vl::kPackageFileName), out);
  }
}

TEST(ProjectFolders, ProjectsDir) {
  EXPECT_EQ(vl::projects_dir_from("/home/ann", "/home/other"), fs::path("/home/ann/Vorelle Projects"));
  // An empty first value still counts as given and leaves a relative path. Only a missing one
  // falls back to the second.
  EXPECT_EQ(vl::projects_dir_from("", "/home/other"), fs::path("Vorelle Projects"));
  EXPECT_EQ(vl::projects_dir_from(std::nullopt, "/home/other"), fs::path("/home/other/Vorelle Projects"));
  EXPECT_EQ(vl::projects_dir_from(std::nullopt, std::nullopt), fs::path("./Vorelle Projects"));
}

TEST(ProjectFolders, RecordingsDirFollowsTheDataFolderElseTheTemporaryFolder) {
  using vl_session::testing::ScopedEnv;
  {
    // HOME is set as well, to show that XDG_DATA_HOME goes first.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home"), home("HOME", "/home/u");
    EXPECT_EQ(vl::recordings_dir(), fs::path("/data/home/vorelle/Vorelle/data/Recordings"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt), home("HOME", "/home/u");
    EXPECT_EQ(vl::recordings_dir(), fs::path("/home/u/.local/share/vorelle/Vorelle/data/Recordings"));
  }
  {
    const fs::path scratch = fs::path(VL_TEST_TMP) / "recordings-dir" / "scratch";
    // Cleared so that the last check cannot meet a folder left by an earlier run.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt), home("HOME", std::nullopt), tmp("TMPDIR", scratch.string());
    EXPECT_EQ(vl::recordings_dir(), scratch / "vorelle-recordings");
    EXPECT_FALSE(fs::exists(scratch / "vorelle-recordings"));  // only named
  }
}

// A recording with a subfolder, a link to a file and a link to a folder.
void fill_recording(const fs::path& dir) {
  testing::write_file(dir / "metadata.json", "{}");
  testing::write_file(dir / "cursors/arrow.png", "png");
  testing::write_file(dir / "cursors/deep/x.bin", "x");
  // Both links are relative, so they still resolve inside the folder after a move. Absolute ones
  // would point back to the source.
  fs::create_symlink("metadata.json", dir / "metadata-link.json");
  fs::create_directory_symlink("cursors", dir / "cursor-link");
}

TEST(ProjectFolders, MoveDirAcrossVolumes) {
  // /dev/shm is a memory file system: the rename fails there and the move copies.
  const fs::path source = fs::path("/dev/shm") / ("vl-move-" + std::to_string(getpid()));
  fs::remove_all(source);
  fill_recording(source);
  // Nothing here makes the "package" folder, so move_dir() has to make the missing parent.
  const fs::path destination = testing::fresh_folder() / "package/recording";
  ASSERT_TRUE(move_dir(source, destination));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_TRUE(fs::is_regular_file(destination / "metadata.json"));
  EXPECT_TRUE(fs::is_regular_file(destination / "cursors/deep/x.bin"));
  // symlink_status() looks at the entry itself, so a regular file here means that the link was
  // replaced by its content. is_regular_file() on the plain path would also accept a link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(destination / "metadata-link.json")));  // copied, links followed
  // A link to a folder stays a link with its relative text. The check through it below shows that
  // it leads to the moved cursors.
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(destination / "cursor-link")));
  EXPECT_EQ(fs::read_symlink(destination / "cursor-link"), "cursors");
  EXPECT_TRUE(fs::is_regular_file(destination / "cursor-link/arrow.png"));

  // On one volume it is a single rename; a missing source fails.
  const fs::path back = fs::path(VL_TEST_TMP) / ("moved-back-" + std::to_string(getpid()));
  ASSERT_TRUE(move_dir(destination, back));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(back / "cursor-link")));
  // The line above moved this folder away, so it now serves as the missing source.
  EXPECT_FALSE(move_dir(destination, back / "again"));
  fs::remove_all(back);
}

TEST(ProjectFolders, RoveriRevezeImport) {
  const fs::path dir = testing::fresh_folder();
  const fs::path projects = dir / "Vorelle Projects";
  vl_project::package::CopyProgress progress;

  // Paths that are no foreign package pass through untouched.
  testing::write_file(dir / "video.mp4", "v");
  testing::write_file(dir / "Demo.RoveriReveze/project.json", "{}");
  // Three ways to be no foreign package: another extension, the extension in other letter case,
  // and a name that is the extension alone.
  for (const fs::path& p : {dir / "video.mp4", dir / "Demo.RoveriReveze", dir / ".roverireveze"}) {
    SCOPED_TRACE(p.string());
    EXPECT_EQ(import_roveri_reveze(p, projects, progress).value(), p);
  }
  // Passing a path through must not create the projects folder either.
  EXPECT_FALSE(fs::exists(projects));

  // Already in the projects folder: renamed to a free name there.
  testing::write_file(projects / "Demo.roverireveze/project.json", "{}");
  // Takes the name "Demo.vorelle", so the import has to go on to "Demo 2.vorelle".
  fs::create_directories(projects / "Demo.vorelle");
  // Both paths end in a slash, which must not hide that the package already lies in the projects
  // folder.
  EXPECT_EQ(import_roveri_reveze(projects / "Demo.roverireveze/", projects.string() + "/", progress).value(),
            projects / "Demo 2.vorelle");
  EXPECT_TRUE(fs::exists(projects / "Demo 2.vorelle/project.json"));

  // In the projects folder but no package: the copy is tried and refuses it.
  fs::create_directories(projects / "Empty.roverireveze");
  auto refused = import_roveri_reveze(projects / "Empty.roverireveze", projects, progress);
  ASSERT_FALSE(refused);
  const std::string empty = (projects / "Empty.roverireveze").string();
  // The path appears twice: once from the import step and once from the copy's own error.
  EXPECT_EQ(refused.error().text(), "importing " + empty + ": not a project package: " + empty);
  EXPECT_TRUE(fs::exists(projects / "Empty.roverireveze"));
}

TEST(ProjectFolders, ForeignPackageImportsAndOpens) {
  // A package of the other editor: an older flat-layout project with a screen recording.
  const fs::path dir = testing::fresh_folder();
  // Outside the projects folder, so the import copies instead of renaming. That is why the source
  // is expected to stay and the progress to count above zero.
  const fs::path foreign = dir / "elsewhere/Talk.roverireveze";
  fs::create_directories(foreign / "recording");
  fs::copy_file(fs::path(VL_PROJECT_FIXTURES) / "packages/V3.vorelle/project.json", foreign / "project.json");
  testing::write_text(foreign / "recording/metadata.json", testing::display_metadata(false));
  // The project file alone would be enough to import. The screen recording is there for the
  // session opened at the end.
  for (const auto& entry : fs::directory_iterator(testing::media().hls_dir)) {
    if (entry.path().filename() != ".lock") fs::copy_file(entry.path(), foreign / "recording" / entry.path().filename());
  }

  vl_project::package::CopyProgress progress;
  const fs::path projects = dir / "Vorelle Projects";
  auto imported = import_roveri_reveze(foreign, projects, progress);
  ASSERT_TRUE(imported) << imported.error().text();
  EXPECT_EQ(*imported, projects / "Talk.vorelle");
  EXPECT_TRUE(fs::exists(foreign / "project.json"));  // the source stays
  EXPECT_GT(progress.copied.load(), 0u);

  auto session = EditSession::open(*imported, testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  // The copied project.json has the older layout, so opening it has to report a migration.
  EXPECT_TRUE(session->package.migrated);
  EXPECT_FALSE(session->segments.empty());
}

}  // namespace
}  // namespace vl_session::create
