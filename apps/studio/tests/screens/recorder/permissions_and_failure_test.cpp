// The permissions window's statuses, rows, clicks and height, and the failure dialog's ways out.
#include "app/screens/recorder/permissions.h"
#include "support/app_frames.h"

#include <gtest/gtest.h>

#include "support/xvfb.h"
#include "ui/png.h"
#include "vl_capture/win.h"
#include "vl_platform/child_process.h"

#include <cstdlib>
#include <thread>

namespace vorelle::recorder {
namespace {

using recorder::permissions::Permission;
using recorder::permissions::PermissionStatus;
using S = PermissionStatus;

// The comparison is exact: another case, a leading space or another value forces nothing and every
// status is Granted. When forced, the first two are Denied and the other three NotDetermined,
// which lets one setting show both kinds of row.
TEST(PermissionsAndFailure, OnlyTheExactWordDeniedForcesStatuses) {
  const recorder::permissions::Statuses granted{S::Granted, S::Granted, S::Granted, S::Granted, S::Granted};
  const recorder::permissions::Statuses denied{S::Denied, S::Denied, S::NotDetermined, S::NotDetermined, S::NotDetermined};
  for (const auto& [value, expected] : std::vector<std::pair<std::optional<std::string>, recorder::permissions::Statuses>>{
           {"denied", denied}, {"Denied", granted}, {" denied", granted}, {"", granted}, {"1", granted},
           {std::nullopt, granted}}) {
    SCOPED_TRACE(value.value_or("(absent)"));
    // A variable that is set but empty and one that is absent are separate cases, so the absent
    // one has to be removed and not set to an empty text.
    if (value) setenv("VL_SHOW_PERMISSIONS", value->c_str(), 1);
    else unsetenv("VL_SHOW_PERMISSIONS");
    EXPECT_EQ(recorder::permissions::forced_statuses(), expected);
  }
  // The environment belongs to the whole process, so a value left here would force the statuses in
  // later tests too.
  unsetenv("VL_SHOW_PERMISSIONS");
}

TEST(PermissionsAndFailure, RowsAndTheirClicks) {
  setenv("VL_SHOW_PERMISSIONS", "denied", 1);
  recorder::permissions::PermissionsWindow w;
  // The window and the rows are built from the same forced statuses. The rows are not built again
  // between the clicks below, so each click gets the row as it was at the start.
  w.statuses = recorder::permissions::forced_statuses();
  const auto rows = recorder::permissions::rows(w.statuses);
  EXPECT_EQ(rows[0].title, "Screen Recording");
  EXPECT_EQ(rows[1].detail, "Click + in System Settings, add Vorelle.");
  EXPECT_EQ(recorder::permissions::status_width(rows[0].status), 108);  // "Open Settings"
  EXPECT_EQ(recorder::permissions::status_width(rows[2].status), 72);   // "Allow"
  EXPECT_EQ(recorder::permissions::status_width(S::Granted), 84);
  EXPECT_FALSE(recorder::permissions::all_required_granted(w.statuses));
  // The second row's detail depends on its status: when denied it tells the user what to do, and
  // with default statuses it tells what the permission gives.
  EXPECT_EQ(recorder::permissions::rows(recorder::permissions::Statuses{})[1].detail,
            "Smooth cursor and automatic zooms from clicks and keys.");

  std::vector<std::string> opened;
  // Opening is passed in as a function, so the test notes the address that would be opened and no
  // settings window appears.
  const recorder::permissions::OpenSettings open = [&](Permission p) {
    opened.emplace_back(vl_capture::win::privacy_settings_address(p));
  };
  recorder::permissions::row_click(w, rows[2], open);  // "Allow" on Microphone opens nothing
  recorder::permissions::row_click(w, rows[3], open);  // nor on Camera
  EXPECT_TRUE(opened.empty());
  recorder::permissions::row_click(w, rows[0], open);  // "Open Settings" on Screen Recording
  EXPECT_EQ(opened, (std::vector<std::string>{"ms-settings:privacy"}));
  // This row is NotDetermined like Microphone and Camera, but it has two steps: the first click
  // only sets accessibility_asked, and a click after that opens the settings. The count stays at 1
  // in between.
  recorder::permissions::row_click(w, rows[4], open);  // the first Accessibility click only asks
  EXPECT_TRUE(w.accessibility_asked);
  EXPECT_EQ(opened.size(), 1u);
  recorder::permissions::row_click(w, rows[4], open);
  // Screen Recording and Accessibility share the general privacy page, so the same address is
  // listed twice. Microphone and Camera have pages of their own, checked below.
  EXPECT_EQ(opened, (std::vector<std::string>{"ms-settings:privacy", "ms-settings:privacy"}));
  EXPECT_EQ(w.statuses, recorder::permissions::forced_statuses());  // forced: unchanged
  EXPECT_EQ(vl_capture::win::privacy_settings_address(Permission::Microphone), "ms-settings:privacy-microphone");
  EXPECT_EQ(vl_capture::win::privacy_settings_address(Permission::Camera), "ms-settings:privacy-webcam");
  unsetenv("VL_SHOW_PERMISSIONS");
}

// An answer without a value means that the window keeps its height. The heights come out in whole
// points, here 22.5 or 22.8 more than the content: 400.2 gives 423, and 479.5 gives 502, which is
// 2 away from 500 and so is applied.
TEST(PermissionsAndFailure, TheHeightFollowsTheContentByMoreThanOnePoint) {
  EXPECT_EQ(recorder::permissions::fitted_height(500, 400.2f), 423);
  EXPECT_EQ(recorder::permissions::fitted_height(500, 477.5f), std::nullopt);  // 500 exactly
  EXPECT_EQ(recorder::permissions::fitted_height(500, 478.5f), std::nullopt);  // 501: within one point
  EXPECT_EQ(recorder::permissions::fitted_height(500, 479.5f), 502);
}

// The shared click helper works through this struct's own frame method. The runner is declared
// before the app, so the app is destroyed first.
struct DialogFrames {
  DialogFrames() : app(support::frames::quiet_init()) {}
  void frame(std::vector<ui::InputEvent> e = {}) { runner.frame(app, std::move(e)); }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  ui::HeadlessRunner runner;
  shell::App app;
};

// Each way out gets a block with an app of its own, so nothing held down or left open in one case
// reaches the next.
TEST(PermissionsAndFailure, TheFailureDialogClosesOnOkABackdropClickOrABareEscape) {
  {
    DialogFrames f;
    f.frame();
    f.app.alert = "Could not open /x:\nnot a package";
    // Frames without input must leave the alert in place, so that the click below is what closes
    // it.
    f.frame();
    f.frame();
    ASSERT_TRUE(f.app.alert);
    // The press and the release go in separate frames, and the alert is looked at only after the
    // release.
    f.frame({ui::ev::PointerMoved{{20, 20}}, ui::ev::Button{0, true}});  // the backdrop, away from the dialog
    f.frame({ui::ev::Button{0, false}});
    EXPECT_FALSE(f.app.alert);
  }
  {
    DialogFrames f;
    f.frame();
    f.app.alert = "";  // an empty text still shows the dialog
    f.frame();
    EXPECT_TRUE(f.app.dialog_buttons().contains("OK"));
    // The modifier event comes before the key in the same frame, so it is already held when Escape
    // is pressed.
    f.frame({ui::ev::Modifiers{false, true, false, false}, ui::ev::Key{ui::key::Escape, true}});
    EXPECT_TRUE(f.app.alert);  // Escape with a modifier held stays
    // Escape is released and the modifiers cleared first, so the next press is a new one with
    // nothing held.
    f.frame({ui::ev::Modifiers{}, ui::ev::Key{ui::key::Escape, false}});
    f.frame({ui::ev::Key{ui::key::Escape, true}});
    EXPECT_FALSE(f.app.alert);
  }
  {
    DialogFrames f;
    f.frame();
    f.runner.window().send(ui::cmd::Resize{{1200, 720}});  // room for a tall dialog
    std::string words;
    // 60 times 14 characters make a text of 840, long enough to wrap over many lines.
    for (int i = 0; i < 60; ++i) words += "a long reason ";
    f.app.alert = words;
    f.frame();
    f.frame();
    // The button's place is known only from drawn frames, so it is read after them. Its bottom
    // must lie above 720, the window's height, or a long message would push the only button out of
    // reach.
    const ui::Rect ok = f.app.dialog_buttons().at("OK");
    EXPECT_LT(ok.max.y, 720);
    f.click(ok.center());
    EXPECT_FALSE(f.app.alert);
  }
}

TEST(PermissionsAndFailure, EveryAlertReachesTheLogOnceWhileItShows) {
  DialogFrames f;
  f.frame();
  const std::string line = " warning vorelle::app: Could not open /x:\nnot a project package: /x\n";
  // Only what is written to stderr while the given frames run is returned, so each count below
  // starts from nothing.
  auto logged = [&](auto&& frames) {
    ::testing::internal::CaptureStderr();
    frames();
    return ::testing::internal::GetCapturedStderr();
  };
  auto count = [&](const std::string& out) {
    std::size_t n = 0;
    // The search goes on one character past the last find, so every occurrence is counted.
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
  };
  // Two frames show the same alert and one line is expected: the log follows the alert's
  // appearing, not its drawing.
  EXPECT_EQ(count(logged([&] {
              f.app.alert = "Could not open /x:\nnot a project package: /x";
              f.frame();
              f.frame();
            })),
            1u);
  // The same failure again, after the first was dismissed, is logged again.
  EXPECT_EQ(count(logged([&] {
              f.frame({ui::ev::Key{ui::key::Escape, true}});
              f.frame({ui::ev::Key{ui::key::Escape, false}});
              // A fatal check inside a lambda leaves only the lambda. If the alert were still up,
              // the frame after it would not run and the count would fail as well.
              ASSERT_FALSE(f.app.alert);
              f.app.alert = "Could not open /x:\nnot a project package: /x";
              f.frame();
            })),
            1u);
  // The alert set in the step before is still showing here, so this also covers a new text taking
  // the place of another without a dismissal between.
  EXPECT_NE(logged([&] {
              f.app.alert = "Could not add /y to this project:\nbroken";
              f.frame();
            }).find(" warning vorelle::app: Could not add /y to this project:\nbroken\n"),
            std::string::npos);
}

// The program with VL_SHOW_PERMISSIONS=denied: the window shows on the virtual display.
TEST(PermissionsAndFailure, TheDeniedWindowOnScreen) {
  const auto display = testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "permissions-window";
  // The program gets an empty home of its own, so settings from an earlier run cannot change what
  // it shows.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The variables are given through env, so they hold for the started program and leave this
  // process's environment as it is. The release manifest address points at this machine, so the
  // start does not depend on the network.
  vl_platform::Command cmd{"env",
                           {"HOME=" + dir.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                            "XDG_DATA_HOME=" + (dir / "data").string(), "DISPLAY=" + *display, "VL_NO_TRAY=1",
                            "VL_SHOW_PERMISSIONS=denied", "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json",
                            VORELLE_BIN}};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  // xdotool prints the ids of the visible windows whose name matches, so an empty text means that
  // the window is not there yet. A search that could not be run counts the same and is tried
  // again.
  auto search = [] {
    auto r = vl_platform::run_to_completion(vl_platform::Command{
        "xdotool", {"search", "--onlyvisible", "--name", "^Vorelle permissions$"}, vl_platform::Stream::Null,
        vl_platform::Stream::Pipe});
    return r ? r->stdout_bytes : std::string();
  };
  // One limit of 60 seconds covers both waits: time spent until the window appears is no longer
  // there for the shot.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (search().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(search().empty());
  auto desktop = vl_platform::open_x11_desktop(*display);
  ASSERT_TRUE(desktop);
  // Its rows are drawn once the height has settled to the content (a frame or two).
  std::optional<vl::RgbaImage> shot;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot = vl_capture::win::capture_screen_area(*desktop, 0, 0, 1400, 900);
    if (!shot) continue;
    // The window's background (palette entry 0) at the middle of its default place.
    const std::uint8_t* p = &shot->pixels[(std::size_t(300) * shot->width + 700) * 4];
    // The three colours add up to at most 765. A sum of 30 or less is as good as black, which
    // means that the window has not painted there yet, so another shot is taken.
    if (p[0] + p[1] + p[2] > 30) break;
  }
  ASSERT_TRUE(shot);
  // write_png answers with something only when it fails, so false is success. The picture stays in
  // the test's folder to be looked at.
  EXPECT_FALSE(ui::write_png(dir / "permissions-denied.png", *shot));
}

}  // namespace
}  // namespace vorelle::recorder
