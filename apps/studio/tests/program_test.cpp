// The program itself, under a virtual display: it starts, shows the start bar, writes its
// screenshot, closes and keeps its memory.
#include "ui/png.h"
#include "xvfb.h"

#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vorelle {
namespace {

TEST(Program, StartsShowsTheStartBarAndClosesCleanly) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "program";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto shot = dir / "start.png";
  vl_platform::Command cmd{"env",
                           {"XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                            "VL_SCREENSHOT=" + shot.string(), "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json",
                            VORELLE_BIN}};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  auto code = child->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);

  std::ifstream in(shot, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto image = ui::decode_png(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1200u);
  // The bar window is 720 tall; its shape shows only the bar at its bottom edge.
  EXPECT_EQ(image->height, 720u);
  const std::size_t mid = ((720 - 41) * 1200 + 600) * 4;
  EXPECT_GT(image->pixels[mid + 3], 0);
  EXPECT_EQ(image->pixels[(100 * 1200 + 600) * 4 + 3], 0);

  // A first start writes prefs.json (the update check became due) and the widget memory.
  EXPECT_TRUE(std::filesystem::exists(dir / "config" / "vorelle" / "prefs.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "vorelle" / "widgets.ini"));
}

}  // namespace
}  // namespace vorelle
