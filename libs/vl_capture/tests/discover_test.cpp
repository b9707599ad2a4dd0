/*
 * Checks the listing of displays, windows and cameras, and the window helpers beneath it. Most
 * tests fill a FakeDesktop with monitors and windows in native pixels and expect points back, that
 * is, pixels divided by the scale of the display. One test repeats the main calls against a real X
 * server, which has to be running before the overloads that take no desktop are used. The camera
 * test switches a synthetic device on and off through an environment variable.
 */
#include "vl_capture/discover.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "vl_capture/win.h"
#include "vl_core/unicode.h"
#include "x11_own_window.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

using vl_platform::FakeDesktop;
using vl_platform::MonitorDesc;
using vl_platform::TopLevelWindow;

TEST(Displays, PrimaryFirstNamedByNumberInPoints) {
  FakeDesktop desk;
  desk.monitor_list = {MonitorDesc{"DP-1", {0, 0, 1920, 1080}, 0, 0, false},
                       MonitorDesc{"HDMI-1", {2880, 0, 2880, 1800}, 59.9, 192, true},
                       MonitorDesc{"DP-2", {0, 1080, 800, 600}, 1, 120, false}};
  const auto displays = discover::list_displays(desk);
  ASSERT_EQ(displays.size(), 3u);
  // The number is the monitor's place in the list counted from 1, and it survives the move of the
  // primary to the front. At 192 dpi the scale is 192 / 96 = 2, so x 2880 becomes 1440 and
  // 2880x1800 becomes 1440x900.
  EXPECT_EQ(displays[0], (DisplayInfo{2, "Display 2 (primary)", {1440, 0, 1440, 900}, 2.0, 59.9, true}));
  // A dpi of 0 gives scale 1, and rates of 0 and 1 are both reported as 60.
  EXPECT_EQ(displays[1], (DisplayInfo{1, "Display 1", {0, 0, 1920, 1080}, 1.0, 60.0, false}));
  // The position is scaled as well as the size: 120 dpi is 1.25, so y 1080 becomes 864 and 800x600
  // becomes 640x480.
  EXPECT_EQ(displays[2], (DisplayInfo{3, "Display 3", {0, 864, 640, 480}, 1.25, 60.0, false}));

  // With no monitor marked as primary, the first one takes the role, but its name goes without the
  // "(primary)" suffix.
  desk.monitor_list = {MonitorDesc{"a", {0, 0, 100, 100}, 60, 0, false}, MonitorDesc{"b", {100, 0, 100, 100}, 60, 0, false}};
  const auto unmarked = discover::list_displays(desk);
  EXPECT_TRUE(unmarked[0].is_primary);
  EXPECT_EQ(unmarked[0].name, "Display 1");
  EXPECT_FALSE(unmarked[1].is_primary);
}

TEST(Displays, ScaleFromDpi) {
  EXPECT_EQ(win::scale_from_dpi(120), 1.25);
  // The scale has a floor of 0.5: 24 dpi would give 0.25, and 10 dpi about 0.1. Zero and NaN skip
  // the division and mean 1.
  EXPECT_EQ(win::scale_from_dpi(24), 0.5);
  EXPECT_EQ(win::scale_from_dpi(10), 0.5);
  EXPECT_EQ(win::scale_from_dpi(0), 1.0);
  EXPECT_EQ(win::scale_from_dpi(std::nan("")), 1.0);
}

// Each window after Editor carries one trait that keeps it off the on-screen list, such as this
// process's id, a set flag or a width of 1. A filter that stops working therefore shows up as an
// extra window.
FakeDesktop desktop_with_windows() {
  FakeDesktop desk;
  desk.monitor_list = {MonitorDesc{"a", {0, 0, 1920, 1080}, 60, 192, true}};
  const auto self = static_cast<std::uint32_t>(::getpid());
  desk.window_list = {
      TopLevelWindow{0x100000001, "Editor", 1, {100, 100, 800, 600}, false, false, false},
      TopLevelWindow{2, "Ours", self, {0, 0, 400, 400}, false, false, false},
      TopLevelWindow{3, "Minimised", 1, {0, 0, 400, 400}, true, false, false},
      TopLevelWindow{4, "", 1, {0, 0, 400, 400}, false, false, false},
      TopLevelWindow{5, "Tool", 1, {0, 0, 400, 400}, false, true, false},
      TopLevelWindow{6, "Dialog", 1, {0, 0, 400, 400}, false, false, true},
      TopLevelWindow{7, "Thin", 1, {0, 0, 1, 400}, false, false, false},
  };
  return desk;
}

TEST(Windows, OtherProgramsTitledTopLevelWindowsInPoints) {
  const FakeDesktop desk = desktop_with_windows();
  const auto self = static_cast<std::uint32_t>(::getpid());
  const auto on_screen = win::list_windows(desk, true, self);
  ASSERT_EQ(on_screen.size(), 1u);
  EXPECT_EQ(on_screen[0].id, 1u);  // the low 32 bits of the handle
  EXPECT_EQ(on_screen[0].title, "Editor");
  EXPECT_EQ(on_screen[0].bounds, (Rect{50, 50, 400, 300}));
  EXPECT_EQ(on_screen[0].pid, 1u);
  EXPECT_TRUE(on_screen[0].on_screen);
  // The name of process 1 depends on the machine, so only its relation to app_id is checked.
  EXPECT_EQ(on_screen[0].app_id, vl::unicode::to_lower(on_screen[0].app_name));

  // Lifting the on-screen condition lets in the minimised window alone; the other filters still
  // apply.
  const auto all = win::list_windows(desk, false, self);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].title, "Minimised");
  EXPECT_FALSE(all[1].on_screen);
  EXPECT_EQ(win::own_window_ids(desk, self), std::vector<std::uint32_t>{2});
}

TEST(Windows, ProcessNameIsTheExecutableStem) {
  // Tied to the name of the test binary: renaming the build target means changing this text.
  EXPECT_EQ(win::process_name(static_cast<std::uint32_t>(::getpid())), "vl_capture_tests");
  // This number is above the highest process id Linux hands out, so there is no process to name.
  EXPECT_EQ(win::process_name(0x7ffffff0), "");
  // Only the last extension is cut, whatever its case. A dot at the very start belongs to the
  // name.
  const std::pair<const char*, const char*> stems[] = {
      {"/usr/bin/Chrome.EXE", "Chrome"}, {"/a/b.tar.gz", "b.tar"}, {"/a/.hidden", ".hidden"}, {"/a/..", ""}, {"plain", "plain"}};
  for (const auto& [path, stem] : stems) EXPECT_EQ(win::file_stem(path), stem) << path;
}

TEST(Windows, MoveWindowPicksTheClosestOfTheProcess) {
  FakeDesktop desk;
  desk.monitor_list = {MonitorDesc{"a", {0, 0, 1920, 1080}, 60, 0, true}};
  desk.window_list = {TopLevelWindow{10, "A", 42, {0, 0, 100, 100}, false, false, false},
                      TopLevelWindow{11, "B", 42, {200, 0, 100, 100}, false, false, false},
                      TopLevelWindow{12, "C", 42, {400, 0, 100, 100}, false, false, false}};
  EXPECT_FALSE(win::move_window(desk, 7, {0, 0, 100, 100}, {5, 5, 50, 50}));
  // The first rectangle says where the window is expected: x 390 is 10 away from C, 190 from B and
  // 390 from A. The second is where it goes.
  EXPECT_TRUE(win::move_window(desk, 42, {390, 0, 100, 100}, {5, 6, 50, 60}));
  // One move, not two: the refused call for process 7 touched no window.
  ASSERT_EQ(desk.moves.size(), 1u);
  EXPECT_EQ(desk.moves[0].first, 12u);
  EXPECT_EQ(desk.moves[0].second, (vl_platform::PixelRect{5, 6, 50, 60}));
  // A tie: the higher window in the list wins.
  EXPECT_TRUE(win::move_window(desk, 42, {100, 0, 100, 100}, {1, 1, 10, 10}));
  // x 100 is 100 away from both A at 0 and B at 200.
  EXPECT_EQ(desk.moves[1].first, 10u);
}

// The height leads and the centre stays: 600 high at ratio 1 is 600 wide, and centre x 600 puts
// the left edge at 300. Where the area limits the width to 800, the height becomes 800 / (16 / 9)
// = 450, and centre y 300 puts the top at 75.
TEST(Windows, FitToRatio) {
  EXPECT_EQ(win::fit_window_to_ratio({100, 100, 1000, 600}, 1.0, {0, 0, 4000, 4000}), (Rect{300, 100, 600, 600}));
  // 16:9 at the window's height would be 1067 wide: both sides shrink to fit 800.
  EXPECT_EQ(win::fit_window_to_ratio({0, 0, 800, 600}, 16.0 / 9.0, {0, 0, 800, 1000}), (Rect{0, 75, 800, 450}));
  EXPECT_EQ(win::fit_window_to_ratio({0, 0, 0, 0}, 1.0, {0, 0, 100, 100}), (Rect{0, 0, 0, 0}));
}

TEST(Screen, CaptureOfAnEmptyAreaIsNothing) {
  FakeDesktop desk;
  EXPECT_FALSE(win::capture_screen_area(desk, 0, 0, 0, 10));
  EXPECT_FALSE(win::capture_screen_area(desk, 0, 0, 10, -1));
  EXPECT_FALSE(win::caret_position());
}

TEST(X11Desktop, DisplaysWindowsAndPixelsOfARealServer) {
  // Has to be up before the calls below and outlive them, since they are given no desktop and
  // connect to the running server.
  vl_platform::XvfbServer server{"1920x1080x24"};
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";

  const auto displays = discover::list_displays();
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].name, "Display 1 (primary)");
  EXPECT_EQ(displays[0].bounds, (Rect{0, 0, 1920, 1080}));
  EXPECT_TRUE(displays[0].is_primary);

  // A window of this very process on the same screen, there to be left out of the listing.
  testing::OwnWindow ours;
  vl_platform::Command other{"xmessage", {"-geometry", "+300+200", "-title", "Other program", "hello"}};
  auto child = vl_platform::ChildProcess::spawn(other);
  ASSERT_TRUE(child);
  std::vector<WindowInfo> windows;
  // Spawning returns before the window exists, so this polls for up to 100 x 50 ms, or 5 seconds.
  for (int i = 0; i < 100; ++i) {  // until the other program has mapped its window
    windows = win::list_windows(false);
    if (!windows.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].title, "Other program");
  EXPECT_EQ(windows[0].pid, static_cast<std::uint32_t>(child->pid()));
  EXPECT_EQ(windows[0].app_name, "xmessage");
  // Its own area, inside the border of 1 whose outer corner -geometry places.
  EXPECT_EQ(windows[0].bounds.x, 301);
  EXPECT_EQ(windows[0].bounds.y, 201);
  for (const WindowInfo& w : windows) EXPECT_NE(w.id, ours.id());

  const auto pixels = win::capture_screen_area(0, 0, 2, 1);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 2u);
  EXPECT_EQ(pixels->height, 1u);
  // Two pixels of four bytes; the fourth byte of each, at 3 and 7, must be opaque although a
  // 24-bit screen holds no alpha.
  ASSERT_EQ(pixels->pixels.size(), 8u);
  EXPECT_EQ(pixels->pixels[3], 255);
  EXPECT_EQ(pixels->pixels[7], 255);
  // Such an area is refused, not clipped: 1900 + 100 = 2000 exceeds the width of 1920.
  EXPECT_FALSE(win::capture_screen_area(1900, 0, 100, 10));  // reaches off the screen

  const auto sources = discover::discover_sources();
  EXPECT_EQ(sources.displays, displays);
  EXPECT_EQ(sources.windows.size(), 1u);
}

}  // namespace
}  // namespace vl_capture

namespace vl_capture {
namespace {

TEST(Cameras, SyntheticCameraOnlyWithTheTestSource) {
  ::setenv("VL_WIN_CAPTURE", "lavfi", 1);
  const auto with = discover::list_cameras();
  ::unsetenv("VL_WIN_CAPTURE");
  const auto without = discover::list_cameras();
  // The machine may have cameras of its own, so the two listings are compared with each other and
  // not with a fixed count. The synthetic one comes last.
  ASSERT_EQ(with.size(), without.size() + 1);
  EXPECT_EQ(with.back().id, "lavfi:testsrc=size=1280x720:rate=30");
  EXPECT_EQ(with.front().is_default, true);
  for (const CameraDevice& c : without) EXPECT_EQ(c.id.rfind("/dev/video", 0), 0u);
}

}  // namespace
}  // namespace vl_capture
