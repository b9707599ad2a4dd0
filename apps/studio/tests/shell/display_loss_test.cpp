// The display going away under the editor (the X server ends, as at a logout or when a remote
// or nested session closes) and the editor's window destroyed under it: the program quits as a
// quit signal makes it, its unsaved edit saved, with no crash and exit code 0. The program runs
// on an X server of the test's own, which the test may kill.
#include "support/on_screen.h"

#include "vl_platform/xvfb_server.h"
#include "vl_project/package.h"

#include "package_fixture.h"

#include <gtest/gtest.h>

#include <csignal>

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

// How the window system goes away from under the program.
struct Loss {
  const char* name;
  void (*take)(vl_platform::XvfbServer& server, std::uint64_t window);
};
const Loss kLosses[] = {
    // The server with the helpers it runs (its keymap compiler): one that outlived it would hold
    // the server's end of our connection open, and the program would wait on it for ever.
    {"the display server killed", [](vl_platform::XvfbServer& server, std::uint64_t) { ::kill(-server.pid(), SIGKILL); }},
    {"the editor's window destroyed",
     [](vl_platform::XvfbServer&, std::uint64_t window) { xdotool({"windowclose", std::to_string(window)}); }},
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

    auto child = testing::start_program(server.name(), dir, package);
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
  }
}

}  // namespace
}  // namespace vorelle
