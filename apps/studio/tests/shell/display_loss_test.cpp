// The display going away under the editor (the X server ends, as at a logout or when a remote
// or nested session closes) and the editor's window destroyed under it: the program quits as a
// quit signal makes it, its unsaved edit saved, with no crash and exit code 0, and its log says
// which was lost. The start bar's window destroyed while the program rests ends it as soon. The
// program runs on an X server of the test's own, which the test may kill.
#include "support/log_times.h"
#include "support/on_screen.h"

#include "vl_platform/xvfb_server.h"
#include "vl_project/package.h"

#include "package_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::xdotool;

std::size_t slices_saved(const fs::path& package) {
  auto opened = vl_project::open_package(package);
  return opened ? opened->project.scenes.at(0).slices.size() : 0;
}

// The window's lower third, where the timeline shows a cut: no tooltip of the pointer's reaches it.
std::vector<std::uint8_t> timeline_of(const vl::RgbaImage& img) {
  const std::size_t row = std::size_t(img.width) * 4;
  return {img.pixels.begin() + std::ptrdiff_t(row * (img.height * 2 / 3)), img.pixels.end()};
}

void destroy(std::uint64_t window) { xdotool({"windowclose", std::to_string(window)}); }

// How the window system goes away from under the program, and what the program's log says it
// quit on.
struct Loss {
  const char* name;
  void (*take)(vl_platform::XvfbServer& server, std::uint64_t window);
  const char* logged;
};
const Loss kLosses[] = {
    // The server with the helpers it runs (its keymap compiler): one that outlived it would hold
    // the server's end of our connection open, and the program would wait on it for ever.
    {"the display server killed", [](vl_platform::XvfbServer& server, std::uint64_t) { ::kill(-server.pid(), SIGKILL); },
     "Quitting on the display's loss"},
    {"the editor's window destroyed", [](vl_platform::XvfbServer&, std::uint64_t window) { destroy(window); },
     "Quitting on our window's loss"},
};

TEST(DisplayLoss, TheEditorSavesItsEditAndQuits) {
  for (const Loss& loss : kLosses) {
    SCOPED_TRACE(loss.name);
    vl_platform::XvfbServer server("1600x1000x24");
    if (!server.ok()) GTEST_SKIP() << "no Xvfb";
    const fs::path dir = fs::path(VL_TEST_TMP) / "display-loss" / loss.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path made = vl_session::testing::make_package("display-loss-package", false);
    const fs::path package = dir / "Edited.vorelle";
    fs::rename(made, package);
    ASSERT_EQ(slices_saved(package), 1u);

    auto child = testing::start_program(server.name(), dir, package, {}, vl_platform::Stream::Pipe);
    ASSERT_TRUE(child);
    // Every connection of the test's goes before the display does.
    std::optional<testing::OnScreen> screen;
    screen.emplace(vl_platform::open_x11_desktop(server.name()), child->pid());
    ASSERT_TRUE(screen->find_editor());
    std::optional<std::uint64_t> window;
    for (const auto& w : vl_platform::open_x11_desktop(server.name())->windows())
      if (w.pid == std::uint32_t(child->pid()) && w.bounds.width >= 800) window = w.handle;
    ASSERT_TRUE(window);

    // A cut one second in (the keys go to the window under the pointer), taken once the
    // picture shows it and before the editor's own save a moment after an edit.
    xdotool({"mousemove", screen->x(screen->bounds().width / 2), screen->y(screen->bounds().height / 3)});
    vl::RgbaImage shown;
    ASSERT_TRUE(screen->wait_for([&](const vl::RgbaImage& img) { return (shown = img).width > 0; }, dir / "opened.png"));
    const vl::RgbaImage opened = shown;
    xdotool({"key", "--delay", "150", "shift+Right"});
    ASSERT_TRUE(screen->wait_for([&](const vl::RgbaImage& img) { return (shown = img) != opened; }, dir / "playhead.png"));
    const vl::RgbaImage moved = shown;
    xdotool({"key", "--delay", "150", "s"});
    ASSERT_TRUE(eventually([&] { return timeline_of(screen->shot()) != timeline_of(moved); }, 60s))
        << "the cut was not drawn";
    screen.reset();
    loss.take(server, *window);

    std::optional<std::uint32_t> code;
    ASSERT_TRUE(eventually([&] {
      auto polled = child->try_wait();
      return polled && (code = *polled);
    }, 60s)) << "the program still runs";
    EXPECT_EQ(code, 0u) << vl_platform::exit_status_text(*code);
    EXPECT_EQ(slices_saved(package), 2u) << "the cut was not saved";
    const std::string log = child->take_stderr();
    EXPECT_NE(log.find(loss.logged), std::string::npos) << log;
  }
}

// Whether the start window shows its bar: light icons and labels along the bar's middle row,
// 41 px above the window's bottom.
bool bar_drawn(const vl::RgbaImage& img) {
  if (img.height < 60) return false;
  int light = 0;
  for (std::uint32_t y = img.height - 52; y < img.height - 30; ++y)
    for (std::uint32_t x = 0; x < img.width; ++x) {
      const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      light += p[0] + p[1] + p[2] > 270;
    }
  return light > 200;
}

// The start bar draws nothing while nobody touches it, so nothing asks about its window: the
// window's destruction itself ends the program. How soon is measured against the machine: a quit
// signal to the same program at rest, first, times the quit road the loss takes; a loss noticed
// only on input never ends the program within the 30 s the test waits. The road itself, from the
// program's "Quitting" line to its end, is a signal's quit's: it flushes the program's files to
// the disk, ends the GL driver's threads (two per core) and frees its buffers, and closes the
// window and the connections. It takes the machine's pace at that moment, which may be seconds
// on a busy disk or a machine short of memory long after the signal's round: each round's own
// road is its measure of the machine, and the loss must be noticed within the bound before it.
TEST(DisplayLoss, TheStartBarsWindowDestroyedEndsTheProgramAtOnce) {
  vl_platform::XvfbServer server("1440x900x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  const auto desktop = vl_platform::open_x11_desktop(server.name());
  ASSERT_TRUE(desktop);
  std::chrono::milliseconds quit_took{};
  for (int round = 0; round <= 10; ++round) {
    const bool signalled = round == 0;
    SCOPED_TRACE(signalled ? "the quit signal" : "round " + std::to_string(round));
    const fs::path dir = fs::path(VL_TEST_TMP) / "display-loss" / "start-bar";
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    auto child = testing::start_program(server.name(), dir, {}, {}, vl_platform::Stream::Pipe);
    ASSERT_TRUE(child);
    // The start window (1200 px wide) once its bar is drawn and at rest: two shots alike, a while
    // apart.
    std::optional<vl_platform::TopLevelWindow> window;
    vl::RgbaImage last;
    std::optional<std::uint32_t> gone_early;
    ASSERT_TRUE(eventually([&] {
      if (auto polled = child->try_wait(); polled && *polled) {
        gone_early = **polled;
        return true;
      }
      window.reset();
      for (const auto& w : desktop->windows())
        if (w.pid == std::uint32_t(child->pid()) && w.bounds.width == 1200) window = w;
      if (!window) return false;
      std::this_thread::sleep_for(500ms);
      const vl::RgbaImage now = desktop->capture(window->bounds).value_or(vl::RgbaImage{});
      return bar_drawn(now) && std::exchange(last, now) == now;
    }, 120s)) << "the start bar never came to rest";
    ASSERT_FALSE(gone_early) << "the program ended before its window was destroyed, "
                             << vl_platform::exit_status_text(*gone_early) << ": " << child->take_stderr();

    if (signalled)
      ::kill(child->pid(), SIGTERM);
    else
      destroy(window->handle);
    const auto destroyed = std::chrono::steady_clock::now();
    const double destroyed_at = testing::seconds_of_day();
    std::optional<std::uint32_t> code;
    const bool ended = eventually([&] {
      auto polled = child->try_wait();
      return polled && (code = *polled);
    }, 30s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - destroyed);
    ASSERT_TRUE(ended) << "the program still runs with no window";
    EXPECT_EQ(code, 0u) << vl_platform::exit_status_text(*code);
    if (signalled) {
      quit_took = took;
      std::printf("the quit signal ended the program in %.2f s\n", quit_took.count() / 1000.0);
      continue;
    }
    const std::string log = child->take_stderr();
    const std::optional<double> quit_at = testing::logged_at(log, "Quitting on our window's loss");
    ASSERT_TRUE(quit_at) << log;
    const double noticed_after = std::remainder(*quit_at - destroyed_at, 86400.0);  // over midnight too
    const auto road = std::clamp(took - std::chrono::milliseconds(std::llround(noticed_after * 1000)), 0ms, took);
    EXPECT_LE(took, 2000ms + 4 * quit_took + road)
        << "the program ended " << took.count() << " ms after its window was destroyed, " << road.count()
        << " ms of it on its quit road; a quit signal ended it " << quit_took.count() << " ms after it";
    std::printf("the destroyed window ended the program in %.2f s, %.2f s of it on its quit road\n", took.count() / 1000.0,
                road.count() / 1000.0);
  }
}

}  // namespace
}  // namespace vorelle
