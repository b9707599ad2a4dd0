// The window system's close request (WM_DELETE_WINDOW, what a window manager's close button and
// a desktop's log-out send) to the program's window under a virtual display of its own, without
// and with a window manager: the first request acts. On an editor with nothing at risk it goes
// back to the start bar, and a second one on the bar ends the program; after a save that failed
// it shows the question whether to leave anyway.

#include "package_fixture.h"
#include "support/on_screen.h"
#include "support/window_manager.h"
#include "ui/png.h"
#include "widgets/theme.h"

#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::xdotool;

// The start bar's window: as wide as the bar.
bool on_start_bar(const testing::OnScreen& screen) {
  for (const auto& w : screen.program_windows())
    if (w.width == 1200) return true;
  return false;
}

bool accent_at(const vl::RgbaImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= int(img.width) || y >= int(img.height)) return false;
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
    const ui::Rgba a = palette->colors[widgets::theme::role::Accent];
    if (std::abs(p[0] - a.r) <= 3 && std::abs(p[1] - a.g) <= 3 && std::abs(p[2] - a.b) <= 3) return true;
  }
  return false;
}

// A dialog's primary button in the middle of the window: a block of accent pixels, 40 × 14 at
// least.
bool dialog_shows(const vl::RgbaImage& img) {
  const int w = int(img.width), h = int(img.height);
  for (int y = h / 4; y < 3 * h / 4; y += 2)
    for (int x = w / 2 - 300; x < w / 2 + 300; ++x) {
      if (!accent_at(img, x, y)) continue;
      int right = x;
      while (right < x + 40 && accent_at(img, right, y)) ++right;
      if (right == x + 40 && accent_at(img, x + 2, y + 14)) return true;
      x = right;
    }
  return false;
}

fs::path demo_package(const std::string& name) {
  const fs::path made = vl_session::testing::make_package(name, false);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  return package;
}

void expect_the_first_close_acts(const std::string& display, const fs::path& dir) {
  {
    SCOPED_TRACE("nothing at risk");
    fs::remove_all(dir / "clean");
    auto on = testing::start_editor_on_screen(display, dir / "clean", demo_package("window-close-clean"));
    ASSERT_TRUE(on);
    // Once the editor's first frames are done (its picture shown), a request, and no other input.
    ASSERT_TRUE(on->screen.wait_for([](const vl::RgbaImage&) { return true; }, dir / "clean-editor.png"));
    ASSERT_TRUE(on->screen.ask_to_close(display));
    EXPECT_TRUE(eventually([&] { return on_start_bar(on->screen); }, 60s)) << "the editor stayed";
    ASSERT_TRUE(on->screen.ask_to_close(display));
    EXPECT_TRUE(eventually([&] {
      const auto ended = on->child.try_wait();
      return ended && ended->has_value();
    }, 60s)) << "the program ran on after a close request to the start bar";
  }
  {
    SCOPED_TRACE("after a failed save");
    fs::remove_all(dir / "failed");
    const fs::path package = demo_package("window-close-failed");
    auto on = testing::start_editor_on_screen(display, dir / "failed", package);
    ASSERT_TRUE(on);
    testing::OnScreen& screen = on->screen;
    ASSERT_TRUE(screen.wait_for([](const vl::RgbaImage&) { return true; }, dir / "failed-editor.png"));
    // An edit (M adds a mask and shows its inspector), then a save that cannot replace the
    // project's file. The pointer rests over the picture first: what its arrival changes on the
    // screen is not taken for the edit.
    fs::remove(package / "project.json");
    fs::create_directories(package / "project.json" / "in the way");
    xdotool({"mousemove", screen.x(300), screen.y(300), "sleep", "0.3"});
    vl::RgbaImage before;
    ASSERT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return (before = img).width > 0; },
                                dir / "failed-pointer.png"));
    bool edited = false;
    for (int attempt = 0; attempt < 10 && !edited; ++attempt) {
      xdotool({"keydown", "m", "sleep", "0.2", "keyup", "m"});
      edited = eventually([&] { return screen.shot() != before; }, 5s);
    }
    ASSERT_TRUE(edited) << "M added no mask";
    xdotool({"keydown", "ctrl", "keydown", "s", "sleep", "0.2", "keyup", "s", "keyup", "ctrl"});
    ASSERT_TRUE(screen.wait_for([](const vl::RgbaImage&) { return true; }, dir / "failed-save.png"));
    ASSERT_FALSE(dialog_shows(screen.shot()));
    ASSERT_TRUE(screen.ask_to_close(display));
    EXPECT_TRUE(screen.wait_for(dialog_shows, dir / "failed-question.png")) << "no question after the close request";
  }
}

TEST(WindowCloseOnScreen, TheFirstRequestActs) {
  vl_platform::XvfbServer server("1280x720x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  expect_the_first_close_acts(server.name(), fs::path(VL_TEST_TMP) / "window-close-on-screen" / "bare");
}

TEST(WindowCloseOnScreen, TheFirstRequestActsUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "window-close-on-screen" / "managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1400x820x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  expect_the_first_close_acts(*managed.name(), dir / "run");
}

}  // namespace
}  // namespace vorelle
