// What a click on the start bar opens is on the screen while the pointer rests where it clicked:
// each chip's menu and the settings popover, again after Escape closed them, on a display of
// their own without and with a window manager. The program is driven from outside, as a person
// does: the pointer moved onto the item and left to rest, then pressed and released.
#include "scoped_env.h"
#include "support/on_screen.h"
#include "support/start_bar_items.h"
#include "support/window_manager.h"
#include "ui/png.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::bar_items;

// The pixels that differ between two shots of one size, above row `above`.
int changed_above(const vl::RgbaImage& a, const vl::RgbaImage& b, int above) {
  if (a.width != b.width || a.height != b.height) return int(a.width) * above;
  int n = 0;
  for (int y = 0; y < above; ++y)
    for (std::uint32_t x = 0; x < a.width; ++x) {
      const std::size_t i = (std::size_t(y) * a.width + x) * 4;
      n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
    }
  return n;
}

struct StartBarOnScreen {
  StartBarOnScreen(std::string on, fs::path in) : display(std::move(on)), dir(std::move(in)) {}
  std::string display;
  fs::path dir;
  std::unique_ptr<vl_platform::Desktop> desktop;
  std::optional<vl_platform::ChildProcess> child;
  vl_platform::PixelRect window{};

  // The window as it is now: it grows upwards to hold what opens above the bar.
  vl::RgbaImage shot() {
    for (const auto& w : desktop->windows())
      if (w.pid == std::uint32_t(child->pid()) && w.bounds.width == 1200) window = w.bounds;
    return desktop->capture(window).value_or(vl::RgbaImage{});
  }
  // The bar's middle row within the window: the start window keeps the bar at its bottom.
  int bar_row() const { return window.height - 41; }

  bool start() {
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    auto started = testing::start_program(display, dir, {}, {"VL_AUDIO=synthetic", "VL_WIN_CAPTURE=lavfi"});
    if (!started) return false;
    child.emplace(std::move(*started));
    desktop = vl_platform::open_x11_desktop(display);
    if (!desktop) return false;
    // Up once the window has its start size and the bar's row shows its items.
    return testing::eventually([&] {
      const vl::RgbaImage now = shot();
      return window.width == 1200 && bar_items(now, bar_row()).size() >= 10;
    }, 120s);
  }

  // A shot that agrees with the one before, the window where it was: the frames the last input
  // started have been drawn, and the window has gone where they put it.
  vl::RgbaImage still_shot() {
    vl::RgbaImage last = shot(), now;
    vl_platform::PixelRect at = window;
    testing::eventually([&] {
      now = std::exchange(last, shot());
      return now == last && std::exchange(at, window) == window;
    });
    return last;
  }

  // Rests the pointer on `item`, clicks it, and waits for what it opens above the bar; then
  // Escape closes it. The failure names what did not show.
  void open_and_close(const testing::Blob& item, const std::string& name) {
    // The window first settles where it goes back to once what the last click opened has closed
    // (it shrinks, and a window manager may move it): the pointer then goes where the item is.
    (void)still_shot();
    testing::xdotool({"mousemove", std::to_string(window.x + item.cx()), std::to_string(window.y + bar_row())});
    const vl::RgbaImage before = still_shot();
    const int top = bar_row() - 41;
    testing::xdotool({"mousedown", "1", "sleep", "0.1", "mouseup", "1"});
    vl::RgbaImage seen;
    const bool opened = testing::eventually([&] {
      seen = shot();
      return changed_above(before, seen, top) > 3000;
    }, 20s);
    (void)ui::write_png(dir / (name + ".png"), seen);
    EXPECT_TRUE(opened) << name << " opened nothing on the screen while the pointer rested on it";
    testing::xdotool({"key", "Escape"});
    EXPECT_TRUE(testing::eventually([&] { return changed_above(before, shot(), top) < 3000; }, 20s))
        << name << " did not close on Escape";
  }

  void expect_each_opens_with_the_pointer_at_rest() {
    ASSERT_TRUE(start()) << "the start bar never showed";
    const std::vector<testing::Blob> items = bar_items(still_shot(), bar_row());
    // Close, four sources, three chips, projects, settings and its arrow.
    ASSERT_EQ(items.size(), 11u);
    const std::vector<std::pair<testing::Blob, std::string>> targets{
        {items[5], "camera-chip"}, {items[6], "microphone-chip"}, {items[7], "system-audio-chip"}, {items[9], "settings"}};
    for (int round = 0; round < 2; ++round)
      for (const auto& [item, name] : targets) open_and_close(item, name + "-" + std::to_string(round));
  }
};

TEST(StartBarOnScreen, WhatAClickOpensIsDrawnWithThePointerAtRest) {
  vl_platform::XvfbServer server{"1440x900x24"};
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", server.name());
  StartBarOnScreen s(server.name(), fs::path(VL_TEST_TMP) / "start-bar-on-screen" / "bare");
  s.expect_each_opens_with_the_pointer_at_rest();
}

TEST(StartBarOnScreen, WhatAClickOpensIsDrawnWithThePointerAtRestUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "start-bar-on-screen" / "managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1440x900x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  vl_session::testing::ScopedEnv x("DISPLAY", *managed.name());
  StartBarOnScreen s(*managed.name(), dir / "run");
  s.expect_each_opens_with_the_pointer_at_rest();
}

}  // namespace
}  // namespace vorelle
