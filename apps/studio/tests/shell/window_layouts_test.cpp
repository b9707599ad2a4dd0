// The main window's layouts (compact strip, recording bar, editor) and the recording disposal.
#include "app/projects/trash.h"
#include "app/shell/window_layouts.h"
#include "support/app_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;

// A smaller monitor keeps 40 points of width and 80 of height free: 1366x768 gives 1326x688, with
// its left at (1366 - 1326) / 2 = 20 and its top at (768 - 688) / 2 - 10 = 30. An unknown monitor
// gives the same result as 1920x1080.
TEST(WindowLayouts, TheEditorIsAtMost1440x900CentredTenAbove) {
  EXPECT_EQ(editor_layout(ui::Vec2{2560, 1440}), (EditorLayout{{1440, 900}, {560, 260}}));
  EXPECT_EQ(editor_layout(ui::Vec2{1366, 768}), (EditorLayout{{1326, 688}, {20, 30}}));
  EXPECT_EQ(editor_layout(std::nullopt), (EditorLayout{{1440, 900}, {240, 80}}));
  // The foot stays 96 above the monitor's: 1080 - 110 - 96 = 874. On 400x150 both coordinates
  // would be negative (-60 and -56) and stop at 0.
  EXPECT_EQ(bottom_centre({1920, 1080}, 520, 110), (ui::Vec2{700, 874}));
  EXPECT_EQ(bottom_centre({400, 150}, 520, 110), (ui::Vec2{0, 0}));
}

// click hands this struct to the shared helper, which calls back into frame four times. runner is
// declared before app, so the app is destroyed while its runner still exists.
struct ShellFrames {
  explicit ShellFrames(AppInit init) : app(std::move(init)) {}
  void frame(std::vector<ui::InputEvent> e = {}) { runner.frame(app, std::move(e)); }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  ui::HeadlessRunner runner;
  App app;
};

TEST(WindowLayouts, TheRecordingBarSitsAtTheBottomCentreAndARepeatedModeSendsNothing) {
  ShellFrames f(support::frames::quiet_init());
  f.runner.window().monitor = ui::Vec2{1920, 1080};
  f.frame();
  // The Display tile: the window shrinks to the bar at once.
  const ui::Rect bar = f.app.start_home()->bar_rect;
  // Drops what the first frame sent, so that the lists below hold only what the click caused.
  f.runner.window().commands.clear();
  f.click({bar.min.x + 14 + 30 + 10 + 1 + 10 + 33, bar.center().y});
  ASSERT_TRUE(std::holds_alternative<screens::screen::Recording>(f.app.screen()));
  const auto sizes = f.runner.window().sent<ui::cmd::Resize>();
  const auto moves = f.runner.window().sent<ui::cmd::Move>();
  // back() on an empty vector is undefined, so an empty list has to end the test here.
  ASSERT_FALSE(sizes.empty());
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(sizes.back().size, (ui::Vec2{520, 110}));
  EXPECT_EQ(moves.back().position, (ui::Vec2{700, 874}));

  // Back on the start screen twice: the compact mode is set already, so no mode commands go,
  // only the strip's size and place.
  f.runner.window().commands.clear();
  f.app.back_to_start(f.runner.context());
  f.app.back_to_start(f.runner.context());
  EXPECT_TRUE(f.runner.window().sent<ui::cmd::Decorated>().empty());
  EXPECT_TRUE(f.runner.window().sent<ui::cmd::AlwaysOnTop>().empty());
  EXPECT_EQ(f.runner.window().sent<ui::cmd::Resize>().size(), 2u);
  EXPECT_EQ(f.runner.window().sent<ui::cmd::Resize>().back().size, (ui::Vec2{1200, 82}));
  // 902 is 1080 - 82 - 96: the strip keeps the same gap below it as the bar.
  EXPECT_EQ(f.runner.window().sent<ui::cmd::Move>().back().position, (ui::Vec2{360, 902}));
}

struct TrashFolders : ::testing::Test {
  // Named after the running test, so the tests of this fixture never share a folder.
  fs::path dir = fs::path(VL_TEST_TMP) / "window-layouts-trash" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "projects" / "Old.vorelle");
    // The trash lies under XDG_DATA_HOME, so a trashed folder lands in the scratch folder and not
    // in the user's own trash.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
};

TEST_F(TrashFolders, BothSpellingsOfAFolderLeaveRecent) {
  const fs::path p = dir / "projects" / "Old.vorelle";
  base::Prefs prefs = base::default_prefs();
  // The trailing slash makes the third entry unequal to p as an fs::path, so a plain comparison
  // would leave it in the list.
  prefs.recent = {p, dir / "projects" / "Other.vorelle", p.string() + "/"};
  int pauses = 0;
  EXPECT_EQ(projects::trash_recording(prefs, p, [&](std::chrono::milliseconds) { ++pauses; }), std::nullopt);
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(prefs.recent, (std::vector<fs::path>{dir / "projects" / "Other.vorelle"}));
  EXPECT_TRUE(fs::exists(dir / "data" / "Trash" / "files" / "Old.vorelle"));
}

TEST_F(TrashFolders, ThirtyFailedTriesReturnTheLastErrorAndKeepRecent) {
  // SetUp does not create this folder, so there is nothing to move on any try.
  const fs::path gone = dir / "projects" / "Gone.vorelle";
  base::Prefs prefs = base::default_prefs();
  prefs.recent = {gone};
  std::vector<std::chrono::milliseconds> pauses;
  const auto error = projects::trash_recording(prefs, gone, [&](std::chrono::milliseconds d) { pauses.push_back(d); });
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("no such file or folder"), std::string::npos) << *error;
  // Thirty tries have 29 pauses between them. The callback only records each one, so the test does
  // not wait the 2.9 s.
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(29, std::chrono::milliseconds(100)));
  EXPECT_EQ(prefs.recent, (std::vector<fs::path>{gone}));
}

}  // namespace
}  // namespace vorelle::shell
