// A project opened from the start screen's recent card, closed and opened again, over and over
// in one process, in the program's own window: the editor draws on the window's GPU context as
// the program runs it, and each close must leave that context as clean as it found it.
#include "app/shell/app.h"
#include "support/editor_fixture.h"
#include "support/xvfb.h"
#include "ui/runner.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ReopenClock = std::chrono::steady_clock;

// What the driver saw, kept by the test: the runner drops the driver when it ends.
struct ReopenLog {
  int opens = 0;
  std::vector<std::string> failures;    // alerts, preview errors and, when asked, GL errors
  std::vector<double> open_seconds;     // from the click to the editor's first drawn frame
  std::vector<std::size_t> lit_pixels;  // of each first frame the editor drew
};

// Drives the program's App through the runner: a click on the first recent card, the editor's
// first frames, a close of the window, and again.
struct Reopener : ui::AppHooks {
  Reopener(std::unique_ptr<ui::AppHooks> app, ReopenLog& out, int wanted, bool gl_errors)
      : inner(std::move(app)), log(out), opens_wanted(wanted), take_gl_errors(gl_errors) {}
  std::unique_ptr<ui::AppHooks> inner;
  ReopenLog& log;
  int opens_wanted = 0;
  // Takes the GL error the frame before left pending in the window's context, every frame.
  // Taking it clears it, so the program's own reaction to it is then never seen.
  bool take_gl_errors = false;
  ReopenClock::time_point deadline = ReopenClock::now() + 300s;

  std::deque<ui::InputEvent> script;  // one event per frame
  std::optional<ReopenClock::time_point> clicked_at;
  int editor_frames = 0;
  bool done = false;

  App& app() { return static_cast<App&>(*inner); }

  void raw_input_hook(ui::Context& ctx, ui::RawInput& input) override {
    inner->raw_input_hook(ctx, input);
    if (script.empty()) return;
    input.events.push_back(script.front());
    script.pop_front();
  }

  void update(ui::Context& ctx) override {
    if (take_gl_errors) take_gl_error();
    inner->update(ctx);
    ctx.request_repaint();
    if (done) return;
    if (ReopenClock::now() > deadline) {
      log.failures.push_back("out of time after " + std::to_string(log.opens) + " opens");
      return finish(ctx);
    }
    if (app().alert) {
      log.failures.push_back(*std::exchange(app().alert, std::nullopt));
      clicked_at.reset();
    }
    if (editor::Editor* e = app().open_editor()) {
      if (!e->preview_texture || ++editor_frames < 3) return;  // drawn, and shown two frames on
      look_at(*e);
      ctx.request_close_from_system();  // the window's close: back to the start screen
      return;
    }
    editor_frames = 0;
    screens::Home* home = app().start_home();
    if (!home || !script.empty() || clicked_at) return;
    if (log.opens == opens_wanted) return finish(ctx);
    if (!home->panel_open) {
      home->panel_open = true;
      return;
    }
    if (home->panel_rect.width() <= 0) return;
    const ui::Vec2 card{home->panel_rect.min.x + 14 + 88, home->panel_rect.min.y + 14 + 19 + 6 + 60};
    script = {ui::ev::PointerMoved{card}, ui::ev::PointerMoved{card}, ui::ev::Button{0, true},
              ui::ev::Button{0, false}};
    clicked_at = ReopenClock::now();
    ++log.opens;
  }

  void take_gl_error() {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    char text[64];
    std::snprintf(text, sizeof text, "GL error 0x%04x left pending after open %d", e, log.opens);
    log.failures.emplace_back(text);
    while (glGetError() != GL_NO_ERROR) {}
  }

  void look_at(editor::Editor& e) {
    if (clicked_at) log.open_seconds.push_back(std::chrono::duration<double>(ReopenClock::now() - *clicked_at).count());
    clicked_at.reset();
    if (e.status && e.status->text.starts_with("Preview error")) log.failures.push_back(e.status->text);
    auto pixels = e.compositor.read_pixels();
    if (!pixels) {
      log.failures.push_back("no frame: " + pixels.error().to_string());
      return;
    }
    const auto lit = std::count_if(pixels->begin(), pixels->end(), [](std::uint8_t v) { return v > 8; });
    log.lit_pixels.push_back(std::size_t(lit));
  }

  void finish(ui::Context& ctx) {
    done = true;
    ctx.request_close_from_system();  // on the start screen: the program ends
  }
};

// The program over a home of its own whose one recent project is a fixture package, opened
// `opens` times from its card.
ReopenLog reopen(const std::string& name, int opens, bool take_gl_errors) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "editor-reopen" / name;
  fs::remove_all(dir);
  const fs::path package = dir / "home" / "Vorelle Projects" / "Reopened.vorelle";
  editor::testing::copy_fixture_package("editor-reopen-" + name, package);
  fs::create_directories(dir / "config" / "vorelle");
  std::ofstream(dir / "config" / "vorelle" / "prefs.json")
      << R"({"recent": [")" << package.string() << R"("], "check_updates": false})";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("VL_NO_TRAY", "", 1);
  setenv("VL_BACKEND_URL", "http://127.0.0.1:9/", 1);  // for the voice start-ups' workers

  ReopenLog log;
  ui::NativeOptions o;
  o.title = "Vorelle";
  o.app_id = "vorelle";
  o.inner_size = {screens::kBarWidth, screens::kBarHeight};
  o.decorated = false;
  auto failure = ui::run_native(o, [&](ui::CreationContext& cc) -> std::unique_ptr<ui::AppHooks> {
    return std::make_unique<Reopener>(create(cc, {"vorelle"}), log, opens, take_gl_errors);
  });
  setenv("HOME", saved_home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("VL_NO_TRAY");
  unsetenv("VL_BACKEND_URL");
  EXPECT_FALSE(failure) << failure.value_or("");
  return log;
}

TEST(EditorReopen, APackageOpensFromItsRecentCardFiveTimesAndDrawsItsFrameEachTime) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const ReopenLog log = reopen("five", 5, false);
  EXPECT_EQ(log.opens, 5);
  EXPECT_EQ(log.failures, std::vector<std::string>{});
  ASSERT_EQ(log.open_seconds.size(), 5u);
  ASSERT_EQ(log.lit_pixels.size(), 5u);
  EXPECT_GT(log.lit_pixels[0], 0u);
  // The first open is the machine's pace in this run (well under a second on a quiet machine,
  // 8 s under the sanitizers on a machine with four suites at once): each open after it stays
  // within a few times that, where an open behind the fault took 11 s on a quiet machine.
  const double pace = std::max(log.open_seconds[0], 8.0 / 3);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log.lit_pixels[i], log.lit_pixels[0]);  // the same frame each time
    EXPECT_LT(log.open_seconds[i], 3 * pace);
  }
}

TEST(EditorReopen, ClosingTheEditorLeavesNoGlErrorInTheWindowsContext) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const ReopenLog log = reopen("clean", 2, true);
  EXPECT_EQ(log.opens, 2);
  EXPECT_EQ(log.failures, std::vector<std::string>{});
}

}  // namespace
}  // namespace vorelle::shell
