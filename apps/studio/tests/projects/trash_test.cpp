// Moving to the freedesktop Trash.
#include "app/projects/trash.h"
#include "ui/disk_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace vorelle::projects {
namespace {
namespace fs = std::filesystem;

// Points the data and config folders at a place below the test's own name, so that the user's real
// Trash and preferences stay out of it and tests running side by side do not meet. `data` is left
// uncreated, so the first move has to make the Trash itself.
struct TrashFixture : ::testing::Test {
  fs::path dir = fs::path(VL_TEST_TMP) / "trash" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path data = dir / "data";
  std::string saved_data;
  void SetUp() override {
    // The names checked below, such as "My Demo 2.vorelle", hold only if the Trash starts empty.
    fs::remove_all(dir);
    fs::create_directories(dir / "projects");
    // Copied into a string before `setenv`, which may invalidate the pointer that `getenv`
    // returned.
    if (const char* d = std::getenv("XDG_DATA_HOME")) saved_data = d;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    if (saved_data.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  fs::path project(const std::string& name) {
    const fs::path p = dir / "projects" / name;
    fs::create_directories(p / "recording");
    std::ofstream(p / "project.json") << "{}";
    return p;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(TrashFixture, MoveLeavesTheFolderInTheTrashWithItsInfo) {
  const fs::path p = project("My Demo.vorelle");
  ASSERT_EQ(move_to_recycle_bin(p.string() + "/"), std::nullopt);  // a trailing separator is fine
  EXPECT_FALSE(fs::exists(p));
  EXPECT_TRUE(fs::exists(data / "Trash" / "files" / "My Demo.vorelle" / "project.json"));
  const std::string info = read(data / "Trash" / "info" / "My Demo.vorelle.trashinfo");
  // The date's value is left open, as it depends on the clock.
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + trashinfo_path(p.string()) + "\nDeletionDate=")) << info;
  EXPECT_NE(trashinfo_path(p.string()).find("My%20Demo.vorelle"), std::string::npos);

  // A second item of the same name gets a free one.
  project("My Demo.vorelle");
  // The number goes before the extension, so the item is still named as a package, and its info
  // file follows the new name.
  ASSERT_EQ(move_to_recycle_bin(p), std::nullopt);
  EXPECT_TRUE(fs::exists(data / "Trash" / "files" / "My Demo 2.vorelle"));
  EXPECT_TRUE(fs::exists(data / "Trash" / "info" / "My Demo 2.vorelle.trashinfo"));
}

TEST_F(TrashFixture, FailuresAreReportedAndNothingIsDeleted) {
  EXPECT_EQ(move_to_recycle_bin(""), "cannot make an empty path absolute");
  const auto missing = move_to_recycle_bin(dir / "projects" / "Gone.vorelle");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->starts_with("cannot move to the Trash (")) << *missing;
  // A Trash that cannot be made (a file where its folder belongs) leaves the project alone.
  fs::create_directories(data);
  // Needs `data` to exist: otherwise this write would fail silently and a normal Trash could be
  // made in its place.
  std::ofstream(data / "Trash") << "not a folder";
  const fs::path p = project("Kept.vorelle");
  EXPECT_TRUE(move_to_recycle_bin(p));
  EXPECT_TRUE(fs::exists(p / "project.json"));
}

TEST_F(TrashFixture, TrashingAProjectFolderDropsItFromRecent) {
  const fs::path p = project("Old.vorelle");
  base::Prefs prefs = base::default_prefs();
  // `p / ""` ends in a separator, so the entry is found only if that difference is ignored.
  prefs.recent = {dir / "projects" / "Other.vorelle", p / ""};
  EXPECT_EQ(trash_recording(prefs, p), std::nullopt);
  EXPECT_EQ(prefs.recent, (std::vector<fs::path>{dir / "projects" / "Other.vorelle"}));
  // The preferences are written by the disk writer, so reading the file before it is idle could
  // miss them.
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  EXPECT_NE(read(dir / "config" / "vorelle" / "prefs.json").find("Other.vorelle"), std::string::npos);
}

}  // namespace
}  // namespace vorelle::projects
