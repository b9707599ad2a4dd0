// Ctrl+Q during an agent turn in the program's own window on a virtual display of its own,
// without and with a window manager, against a loopback backend that never answers: the program
// asks first, with Keep working the primary button; Enter keeps the program and the turn, and a
// click on "Stop the agent and quit" ends the program with exit code 0. The screens are written
// as PNGs beside the test's files.

#include "package_fixture.h"
#include "support/on_screen.h"
#include "support/window_manager.h"
#include "vl_http/testing/test_server.h"
#include "widgets/theme.h"

#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vorelle::agent_leave_on_screen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::xdotool;

// The box around the pixels of the window's middle in the colour of `entry` (either theme).
struct Found {
  int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Found middle_pixels(const vl::RgbaImage& img, std::size_t entry) {
  Found f;
  const int w = int(img.width), h = int(img.height);
  for (int y = std::max(0, h / 2 - 160); y < std::min(h, h / 2 + 160); ++y)
    for (int x = std::max(0, w / 2 - 300); x < std::min(w, w / 2 + 300); ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
      for (const auto* p : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = p->colors[entry];
        if (std::abs(px[0] - c.r) <= 2 && std::abs(px[1] - c.g) <= 2 && std::abs(px[2] - c.b) <= 2) {
          ++f.count;
          f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x);
          f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
          break;
        }
      }
    }
  return f;
}

// The question: a primary button (accent) and a danger button's label and border in the middle.
bool question_shows(const vl::RgbaImage& img) {
  return middle_pixels(img, widgets::theme::role::Accent).count > 600 &&
         middle_pixels(img, widgets::theme::role::Danger).count > 60;
}

bool ended(testing::EditorOnScreen& on, std::optional<std::uint32_t>& code) {
  const auto r = on.child.try_wait();
  if (r && r->has_value()) code = **r;
  return code.has_value();
}

void expect_a_question_before_the_quit(const std::string& display, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("agent-leave-on-screen", false);
  const fs::path package = dir / "Demo.vorelle";
  fs::rename(made, package);

  // The model's answer never comes while the test runs: the turn stays running.
  // Declared before the server, which ends (and waits for its handler) before they go.
  std::atomic<int> asked{0};
  std::atomic<bool> release{false};
  vl_http::testing::TestServer server;
  server.respond("/functions/v1/agent", [&](const vl_http::testing::Recorded&) {
    ++asked;
    for (int i = 0; i < 1200 && !release; ++i) std::this_thread::sleep_for(100ms);
    return vl_http::testing::Reply(500, "{}");
  });
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = true; }
  } released{release};

  auto on = testing::start_editor_on_screen(display, dir, package,
                                            {"VL_BACKEND_URL=" + server.url(""), "VL_BACKEND_PUBLIC_KEY=public-key"});
  ASSERT_TRUE(on);
  testing::OnScreen& screen = on->screen;
  xdotool({"mousemove", screen.x(300), screen.y(300), "sleep", "0.3", "key", "ctrl+l", "sleep", "1"});
  xdotool({"type", "--delay", "40", "Cut the first second"});
  xdotool({"key", "Return"});
  ASSERT_TRUE(eventually([&] { return asked.load() >= 1; }, 60s)) << "the turn sent no request";

  std::optional<std::uint32_t> code;
  // Ctrl+Q until the program answers it: a press and release that a slow frame takes together
  // are lost, and a second Ctrl+Q over the question changes nothing.
  const auto ctrl_q = [&](const fs::path& shot) {
    bool answered = false;
    for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
      xdotool({"keydown", "ctrl", "keydown", "q", "sleep", "0.1", "keyup", "q", "keyup", "ctrl"});
      answered = eventually([&] { return ended(*on, code) || question_shows(screen.shot()); }, 10s);
    }
    screen.save(screen.shot(), shot);
    return answered;
  };
  EXPECT_TRUE(ctrl_q(dir / "question.png")) << "Ctrl+Q did nothing";
  ASSERT_FALSE(ended(*on, code)) << "Ctrl+Q quit at once, asking nothing (exit code " << *code << ")";
  ASSERT_TRUE(question_shows(screen.shot())) << "no question";

  // The chat's dots move while the turn runs: no shot waits for a still screen. Enter: Keep
  // working; the program runs on.
  bool kept = false;
  for (int attempt = 0; attempt < 10 && !kept; ++attempt) {
    xdotool({"keydown", "Return", "sleep", "0.1", "keyup", "Return"});
    kept = eventually([&] { return ended(*on, code) || !question_shows(screen.shot()); }, 10s);
  }
  screen.save(screen.shot(), dir / "kept.png");
  EXPECT_TRUE(kept) << "Enter left the question";
  ASSERT_FALSE(ended(*on, code)) << "Enter ended the program";

  // The danger button stops the turn, and the program ends.
  ASSERT_TRUE(ctrl_q(dir / "question-again.png"));
  ASSERT_FALSE(ended(*on, code)) << "the second Ctrl+Q quit, asking nothing";
  const Found danger = middle_pixels(screen.shot(), widgets::theme::role::Danger);
  screen.click({danger.x0, danger.y0, danger.x1, danger.y1});
  EXPECT_TRUE(eventually([&] { return ended(*on, code); }, 60s)) << "the program ran on";
  if (code) {
    EXPECT_EQ(*code, 0u);
  }
}

TEST(AgentLeaveOnScreen, CtrlQDuringATurnAsksFirst) {
  vl_platform::XvfbServer server("1280x720x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  expect_a_question_before_the_quit(server.name(), fs::path(VL_TEST_TMP) / "agent-leave-on-screen" / "bare");
}

TEST(AgentLeaveOnScreen, CtrlQDuringATurnAsksFirstUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "agent-leave-on-screen" / "managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1400x820x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  expect_a_question_before_the_quit(*managed.name(), dir / "run");
}

}  // namespace
}  // namespace vorelle::agent_leave_on_screen
