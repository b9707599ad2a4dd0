// The Camera Style view as the user meets it: the real program on the virtual display, opened
// on Camera Style over a package with a camera; the screen is kept as a PNG.
#include "support/look_shots.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {

TEST(LookScreens, CameraStyle) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const auto look = vorelle::testing::look_package("look-camera-style");
  auto on = vorelle::testing::start_editor_on_screen(*display, look.dir, look.package, {"VL_START_SECTION=camera-style"});
  ASSERT_TRUE(on);
  // The four colour wheels are the sidebar's only vivid colours (the tab's icon has a few dozen);
  // in the card beside the tab strip they draw some 1800 such pixels.
  const auto drawn = [](const vl::RgbaImage& img) { return vorelle::testing::sidebar_vivid_pixels(img) > 1200; };
  EXPECT_TRUE(on->screen.wait_for(drawn, look.dir / "camera-style.png"));
}

}  // namespace
}  // namespace vorelle::editor
