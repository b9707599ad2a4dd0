// The editor's layout as the user meets it: the program's own window on a virtual display of
// 1920 x 1080, at the size it opens with (1440 x 900) and stretched over the whole screen. The
// divider above the timeline is dragged up with the pointer and the lanes are scrolled to their
// end by their bar, where the lowest one shows whole; each step is written as a PNG beside the
// test's files.

#include "support/editor_frames.h"
#include "support/inspector_frames.h"
#include "support/on_screen.h"
#include "widgets/theme.h"

#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorelle::editor {
namespace {
using namespace testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorelle::testing::xdotool;

bool near(const vl::RgbaImage& img, int x, int y, ui::Rgba c) {
  if (x < 0 || y < 0 || x >= int(img.width) || y >= int(img.height)) return false;
  const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return std::abs(px[0] - c.r) <= 3 && std::abs(px[1] - c.g) <= 3 && std::abs(px[2] - c.b) <= 3;
}

// A press at `from`, a move in steps to `to` and a release there, as a hand drags.
void drag(const vorelle::testing::OnScreen& s, int fx, int fy, int tx, int ty) {
  std::vector<std::string> args{"mousemove", s.x(fx), s.y(fy), "sleep", "0.3", "mousedown", "1", "sleep", "0.3"};
  for (int i = 1; i <= 6; ++i)
    for (const std::string& a : {std::string("mousemove"), s.x(fx + (tx - fx) * i / 6), s.y(fy + (ty - fy) * i / 6),
                                 std::string("sleep"), std::string("0.15")})
      args.push_back(a);
  for (const char* a : {"sleep", "0.3", "mouseup", "1"}) args.emplace_back(a);
  xdotool(args);
}

TEST(EditorLayoutOnScreen, TheDividerDragsAndTheLanesScrollToTheLowestOne) {
  vl_platform::XvfbServer server("1920x1080x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "editor-layout-on-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("editor-layout-package", false, inspector_project);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);

  for (const bool whole_screen : {false, true}) {
    const std::string size = whole_screen ? "1920x1080" : "1440x900";
    SCOPED_TRACE(size);
    auto child = vl_platform::ChildProcess::spawn(
        {"env",
         {"DISPLAY=" + server.name(), "HOME=" + (dir / "home").string(),
          "XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / ("data-" + size)).string(),
          "XDG_CACHE_HOME=" + (dir / "cache").string(), "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json",
          "VL_NO_TRAY=1", VORELLE_BIN, package.string()}});
    ASSERT_TRUE(child);
    auto desktop = vl_platform::open_x11_desktop(server.name());
    ASSERT_TRUE(desktop);
    auto control = vl_platform::open_x11_desktop(server.name());
    vorelle::testing::OnScreen screen(std::move(desktop), child->pid());
    ASSERT_TRUE(screen.find_editor());
    if (whole_screen) {
      for (const auto& w : control->windows())
        if (w.pid == std::uint32_t(child->pid()) && w.bounds.width >= 800) control->move_resize(w.handle, {0, 0, 1920, 1080});
      ASSERT_TRUE(vorelle::testing::eventually([&] {
        const auto b = screen.editor_bounds();
        return b && b->width == 1920 && b->height == 1080;
      }));
      ASSERT_TRUE(screen.find_editor());
    }
    const int width = screen.bounds().width, height = screen.bounds().height;
    EXPECT_EQ(size, std::to_string(width) + "x" + std::to_string(height));

    // Where the panels lie: the editor's layout at the window's size, drawn headless.
    Opened o = open_inspector("editor-layout-" + size);
    ASSERT_TRUE(o.editor);
    EditorFrames layout(o, {float(width), float(height)});
    layout.frame();
    layout.frame();
    const ui::Rect main = layout.control("panel main");
    const widgets::theme::Palette& palette = widgets::theme::VORELLE_DARK;
    const int probe_x = 4, probe_y = int(main.min.y) - 30;
    ASSERT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) {
      return near(img, probe_x, probe_y, palette.colors[widgets::theme::role::Panel]);
    }, dir / ("opened-" + size + ".png")));

    // The divider, 60 px up: the timeline's panel now reaches over the probe; the lanes are
    // still taller than it.
    const int top = int(main.min.y) - 60;
    drag(screen, width / 3, top + 60, width / 3, top);
    EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) {
      return near(img, probe_x, probe_y, palette.colors[widgets::theme::role::WindowBg]);
    }, dir / ("divider-" + size + ".png")));

    // The lanes' bar, down to the end: the zoom lane, the lowest, shows above the panel's
    // bottom margin, its zoom (500 to 1500 ms) standing out from the lane's empty end.
    const int bar_x = int(main.max.x) - 12 - 8, bar_top = top + 48 + 4;
    drag(screen, bar_x, bar_top, bar_x, height + 200);
    const float left = main.min.x + 12 + 12, px_per_s = o.panels->main_area.px_per_s;
    const int zoom_y = int(main.max.y) - 10 - 6 - 24, in_zoom = int(left + 0.7f * px_per_s),
              past_zoom = int(left + 2.5f * px_per_s);
    EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) {
      const auto at = [&](int x) { return &img.pixels[(std::size_t(zoom_y) * img.width + std::size_t(x)) * 4]; };
      int difference = 0;
      for (int c = 0; c < 3; ++c) difference += std::abs(at(in_zoom)[c] - at(past_zoom)[c]);
      return difference > 12;
    }, dir / ("lanes-" + size + ".png")));

    child->kill();
    (void)child->wait();
  }
}

}  // namespace
}  // namespace vorelle::editor
