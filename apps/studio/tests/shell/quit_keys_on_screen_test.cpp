// Ctrl+Q in the program's own window on a virtual display of its own, without and with a window
// manager, as a user presses it: on the New project page and over the editor's export settings
// the program ends, with exit code 0. The screens are written as PNGs beside the test's files.

#include "package_fixture.h"
#include "support/on_screen.h"
#include "support/window_manager.h"

#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

namespace vorelle::quit_keys_on_screen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::xdotool;

// Renames the fixture's package to "Demo.vorelle" beside where it was made. An old one is removed
// first, since a folder cannot be renamed onto one that has content. Use the returned path: the
// original no longer exists.
fs::path demo_package(const std::string& name) {
  const fs::path made = vl_session::testing::make_package(name, false);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  return package;
}

// The modifier goes down first and comes up last, so it is held for the whole key press. The short
// sleep keeps both down long enough to be noticed.
void chord(const char* modifier, const char* key) {
  xdotool({"keydown", modifier, "keydown", key, "sleep", "0.1", "keyup", key, "keyup", modifier});
}

// Ctrl+Q, with the pointer at rest over the window, ends the program with exit code 0.
void expect_ctrl_q_ends(testing::EditorOnScreen& on, const fs::path& shot) {
  testing::OnScreen& screen = on.screen;
  xdotool({"mousemove", screen.x(screen.bounds().width / 2), screen.y(40), "sleep", "0.3"});
  // Any picture will do here; the wait serves to record the screen as it was just before the keys.
  ASSERT_TRUE(screen.wait_for([](const vl::RgbaImage&) { return true; }, shot));
  chord("ctrl", "q");
  std::optional<std::uint32_t> code;
  EXPECT_TRUE(eventually([&] {
    // Two layers: the poll itself may fail, or succeed with no exit code while the program still
    // runs. Only a real exit code ends the wait.
    const auto ended = on.child.try_wait();
    if (ended && ended->has_value()) code = **ended;
    return code.has_value();
  }, 60s)) << "Ctrl+Q did nothing";
  // A timeout has already been reported above, and there is then no code to read.
  if (code) {
    EXPECT_EQ(*code, 0u);
  }
}

// Runs both screens one after the other, each with its own program and folder. A fatal failure
// inside expect_ctrl_q_ends returns from that helper alone, so the second screen is still tried.
void expect_ctrl_q_quits(const std::string& display, const fs::path& dir) {
  {
    SCOPED_TRACE("the New project page");
    fs::remove_all(dir / "new");
    auto child = testing::start_program(display, dir / "new", {}, {"VL_START_NEW=1"});
    ASSERT_TRUE(child);
    auto desktop = vl_platform::open_x11_desktop(display);
    ASSERT_TRUE(desktop);
    // The child moves into `on`, so from here its end is watched through on.child.
    testing::EditorOnScreen on(std::move(*child), std::move(desktop));
    ASSERT_TRUE(on.screen.find_editor()) << "the New project page did not come";
    expect_ctrl_q_ends(on, dir / "new-project-page.png");
  }
  {
    SCOPED_TRACE("the export settings");
    fs::remove_all(dir / "export");
    auto on = testing::start_editor_on_screen(display, dir / "export", demo_package("quit-keys-export"));
    ASSERT_TRUE(on);
    testing::OnScreen& screen = on->screen;
    xdotool({"mousemove", screen.x(screen.bounds().width / 2), screen.y(40), "sleep", "0.3"});
    vl::RgbaImage editor;
    // The assignment inside the condition keeps the accepted picture as the baseline for the
    // comparison below; an empty one is turned down.
    ASSERT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return (editor = img).width > 0; },
                                dir / "export-editor.png"));
    bool shown = false;
    // The editor may be drawn before it takes keys, so the chord is sent again, up to 10 times
    // with 5 seconds each. It stops at the first picture that differs from the baseline, as a
    // further Ctrl+E would reach the settings instead.
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
      chord("ctrl", "e");
      shown = eventually([&] { return screen.shot() != editor; }, 5s);
    }
    ASSERT_TRUE(shown) << "Ctrl+E showed no export settings";
    expect_ctrl_q_ends(*on, dir / "export-settings.png");
  }
}

TEST(QuitKeysOnScreen, CtrlQQuitsFromTheNewProjectPageAndTheExportSettings) {
  // The server lives until the test returns, so the display outlasts both programs run on it.
  vl_platform::XvfbServer server("1280x720x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  expect_ctrl_q_quits(server.name(), fs::path(VL_TEST_TMP) / "quit-keys-on-screen" / "bare");
}

TEST(QuitKeysOnScreen, CtrlQQuitsFromTheNewProjectPageAndTheExportSettingsUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "quit-keys-on-screen" / "managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1400x820x24");
  // Tools that are not installed skip the test, but a window manager that is installed and never
  // takes over the display fails it.
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  expect_ctrl_q_quits(*managed.name(), dir / "run");
}

}  // namespace
}  // namespace vorelle::quit_keys_on_screen
