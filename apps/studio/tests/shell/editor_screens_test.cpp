// The editor as it opens on a 1920 x 1080 display (at 1440 x 900) or a 1440 x 900 one, drawn by the real runner with
// the program's fonts: the keep question over it, the export window, a long status, the Agent
// composer and the timeline's ruler and item labels. Each frame shot is checked for text that
// leaves its box, and the PNGs stay in the test folder to be looked at.
#include "support/png_file.h"
#include "app/editor/editor.h"
#include "app/editor/screen/editor_panels.h"
#include "app/shell/app.h"
#include "package_fixture.h"
#include "support/layer_fixture.h"
#include "support/text_boxes.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "ui/screenshot_gate.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;

// The program's hooks, with `act` run in each frame once the editor shows its first preview
// (counted from 1) and the text check of the last frame drawn before the shot.
struct EditorShotHooks : ui::AppHooks {
  static constexpr int kShownBeforeShot = 8;
  std::unique_ptr<ui::AppHooks> app;
  std::function<void(App&, ui::Context&, int)> act;
  ::testing::AssertionResult* kept = nullptr;
  std::vector<testing::TextRun>* runs = nullptr;  // the lines of the last frame drawn
  std::function<void()> drawn_frame;               // reads the last frame drawn, before the next
  int shown = 0;
  bool drawn = false;
  void update(ui::Context& ctx) override {
    auto& a = static_cast<App&>(*app);
    if (a.open_editor() && a.open_editor()->preview_texture) {
      ++shown;
      if (act) act(a, ctx, shown);
      ctx.request_repaint();
    }
    app->update(ctx);
    // The preview's first picture comes from a worker, maybe after the frames the shot waits
    // for: the shot then waits for `act`'s frames after it too.
    if (shown < kShownBeforeShot) ui::hold_screenshot(true);
    drawn = shown > 0;
  }
  void on_exit() override { app->on_exit(); }
  std::array<float, 4> clear_color(const ui::Context& ctx) const override { return app->clear_color(ctx); }
  void raw_input_hook(ui::Context& ctx, ui::RawInput& input) override {
    if (drawn) {
      *kept = testing::text_keeps_to_its_boxes();
      *runs = testing::drawn_text_runs();
      if (drawn_frame) drawn_frame();
    }
    app->raw_input_hook(ctx, input);
  }
};

struct EditorScreens : ::testing::Test {
  fs::path dir = fs::path(VL_TEST_TMP) / "editor-screens" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::unique_ptr<vl_platform::XvfbServer> server;
  ::testing::AssertionResult kept = ::testing::AssertionFailure() << "nothing was drawn";
  std::vector<testing::TextRun> runs;
  std::function<void()> drawn_frame;

  void SetUp() override {
    server = std::make_unique<vl_platform::XvfbServer>("1920x1080x24");
    if (!server->ok()) GTEST_SKIP() << "no Xvfb";
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    setenv("VL_NO_TRAY", "1", 1);
    setenv("VL_BACKEND_URL", "http://127.0.0.1:9/", 1);
    setenv("VL_RELEASE_MANIFEST_URL", "http://127.0.0.1:9/latest.json", 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VL_NO_TRAY", "VL_BACKEND_URL",
                          "VL_RELEASE_MANIFEST_URL"})
      unsetenv(v);
    server.reset();
  }

  // The program on a package made with `edit`, `act` run in its frames, shot into `name`.
  vl::RgbaImage shoot(const std::string& name, const std::function<void(vl_project::Project&)>& edit,
                      std::function<void(App&, ui::Context&, int)> act, int frames = 30) {
    const fs::path made = vl_session::testing::make_package("editor-screens-" + name, false, edit);
    const fs::path package = dir / "Demo.vorelle";
    fs::remove_all(package);
    fs::rename(made, package);
    ui::NativeOptions o;
    o.title = "Vorelle";
    o.app_id = "vorelle";
    o.inner_size = {1440, 900};
    o.screenshot = dir / name;
    o.screenshot_after_frames = frames;
    auto failure = ui::run_native(o, [&](ui::CreationContext& cc) -> std::unique_ptr<ui::AppHooks> {
      auto hooks = std::make_unique<EditorShotHooks>();
      hooks->app = create(cc, {"vorelle", package.string()});
      hooks->act = act;
      hooks->kept = &kept;
      hooks->runs = &runs;
      hooks->drawn_frame = drawn_frame;
      return hooks;
    });
    EXPECT_FALSE(failure) << failure.value_or("");
    auto img = vorelle::testing::read_png_file(dir / name);
    EXPECT_TRUE(img);
    return img ? *img : vl::RgbaImage{};
  }
};

// The lines drawn, one after the other, joined by spaces.
std::string all_text(const std::vector<testing::TextRun>& runs) {
  std::string out;
  for (const testing::TextRun& r : runs) out += r.text + " ";
  return out;
}

const testing::TextRun* run_of(const std::vector<testing::TextRun>& runs, const std::string& text) {
  for (const testing::TextRun& r : runs)
    if (r.text == text) return &r;
  return nullptr;
}

// Nothing of the editor shows through the question, and its title stands inside the panel's
// margin as the export window's does.
TEST_F(EditorScreens, TheKeepQuestionStandsOnItsOwnPanel) {
  std::optional<ui::Rect> panel;
  drawn_frame = [&] {
    if (const ImGuiWindow* w = ImGui::FindWindowByName("Keep this recording?"); w && w->Active)
      panel = ui::Rect{{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}};
  };
  const vl::RgbaImage img = shoot("keep-question.png", {}, [](App& app, ui::Context& ctx, int frame) {
    if (frame != 2) return;
    app.open_editor()->fresh = true;
    ctx.request_close_from_system();
  });
  EXPECT_EQ(img.width, 1440u);
  EXPECT_TRUE(kept);
  ASSERT_TRUE(panel);
  const testing::TextRun* title = run_of(runs, "Keep this recording?");
  ASSERT_TRUE(title) << all_text(runs);
  EXPECT_GE(title->rect.min.y - panel->min.y, 14) << "the title is " << title->rect.min.y - panel->min.y << " px down";
}

// On a display of 1440 x 900, where the editor opens at 1400 x 820, the export settings show down
// to the compression row and its choices.
TEST_F(EditorScreens, TheExportWindowShowsItsCompressionRow) {
  server.reset();  // its end puts back the display it found
  server = std::make_unique<vl_platform::XvfbServer>("1440x900x24");
  ASSERT_TRUE(server->ok());
  std::optional<ui::Rect> settings;
  const vl::RgbaImage img = shoot("export-window.png", {}, [&](App& app, ui::Context&, int frame) {
    if (frame == 2) app.editor_panels()->export_state.open = true;
    if (const auto it = app.open_editor()->controls.find("export settings"); it != app.open_editor()->controls.end())
      settings = it->second;
  });
  EXPECT_EQ(img.height, 820u);
  EXPECT_TRUE(kept);
  ASSERT_TRUE(settings);
  for (const char* label : {"Compression", "Studio", "Social Media", "Web", "Web (Low)"}) {
    SCOPED_TRACE(label);
    const testing::TextRun* r = run_of(runs, label);
    ASSERT_TRUE(r) << all_text(runs);
    EXPECT_LE(r->rect.max.y, settings->max.y);
  }
}

// A status the user must read is shown whole, however narrow the room beside the name.
TEST_F(EditorScreens, AStatusIsShownWhole) {
  for (const std::string& status :
       {std::string("The project changed on disk; keeping your edits"),
        std::string("Save failed: I/O error at /home/user/Vorelle Projects/Demo.vorelle/project.json: Is a directory")}) {
    SCOPED_TRACE(status);
    const vl::RgbaImage img = shoot("status.png", {}, [&](App& app, ui::Context&, int frame) {
      // Set again each frame: a loaded machine may take longer than a status shows to reach the shot.
      if (frame >= 2) app.open_editor()->set_status(status);
    });
    EXPECT_EQ(img.height, 900u);
    EXPECT_TRUE(kept);
    EXPECT_NE(all_text(runs).find(status), std::string::npos) << all_text(runs);
  }
}

// The timeline zoomed in on a short clip under a title too long for its item: every label shows
// whole, cut after a word with "…", or not at all.
TEST_F(EditorScreens, TheTimelinesLabelsKeepToTheirItems) {
  const auto edit = [](vl_project::Project& p) {
    editor::testing::slices_of(p, {{0, 1100}, {1100, 3000}});
    vl_project::tracks::write_tracks(
        p.scenes.front(), std::vector{editor::testing::text_track({editor::testing::title_item(
                              "t1", 0, 1000, "THE PROBLEM It takes far too long to make a video people watch")})});
  };
  for (const float zoom : {0.0f, 400.0f}) {
    SCOPED_TRACE(zoom);
    const vl::RgbaImage img = shoot(zoom > 0 ? "timeline-zoomed.png" : "timeline.png", edit, [&](App& app, ui::Context&, int frame) {
      if (frame == 2 && zoom > 0) app.editor_panels()->main_area.px_per_s = zoom;
    });
    EXPECT_EQ(img.height, 900u);
    EXPECT_TRUE(kept);
  }
}

}  // namespace
}  // namespace vorelle::shell
