// The on-screen tests' shots kept for the reader: a window that has just closed gives an empty
// shot, and keeping it must not fail a test whose checks of the program all passed.

#include "support/on_screen.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vorelle::testing {
namespace {

namespace fs = std::filesystem;

TEST(OnScreenShots, AShotOfAWindowThatIsGoneIsNotedAndFailsNothing) {
  const auto display = virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  auto desktop = vl_platform::open_x11_desktop(*display);
  ASSERT_TRUE(desktop);
  // No window of this process is on the display, as after the program's window closed.
  OnScreen screen(std::move(desktop), getpid());
  const vl::RgbaImage shot = screen.shot();
  EXPECT_EQ(shot.width, 0u);
  const fs::path file = fs::path(VL_TEST_TMP) / "on-screen-shots" / "gone.png";
  fs::create_directories(file.parent_path());
  fs::remove(file);
  screen.save(shot, file);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace vorelle::testing
