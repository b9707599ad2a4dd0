// Frames of the new-project screen (with the file chooser's answer), the tray's commands and the
// window's shape.
#include "app/base/widgets.h"
#include "app/screens/start_bar_rules.h"
#include "support/app_frames.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <cstdlib>
#include <thread>

namespace vorelle::screens {
namespace {
using namespace std::chrono_literals;

struct CountingShaper : shell::WindowShaper {
  std::vector<shell::Shape> applied;
  bool apply(const shell::Shape& s) override {
    applied.push_back(s);
    return true;
  }
};

struct Frames {
  explicit Frames(shell::AppInit init) : app(std::move(init)) {}
  static shell::AppInit base() { return support::frames::quiet_init(); }
  void frame(std::vector<ui::InputEvent> e = {}) { runner.frame(app, std::move(e)); }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  ui::HeadlessRunner runner;
  shell::App app;
};

TEST(NewProjectScreen, Layout) {
  EXPECT_EQ(new_project_layout({700, 500}).zone, (ui::Vec2{580, 380}));
  EXPECT_EQ(new_project_layout({700, 500}).row_width, 400);
  EXPECT_EQ(new_project_layout({500, 400}).zone, (ui::Vec2{380, 280}));
  EXPECT_EQ(new_project_layout({500, 400}).row_width, 332);
  EXPECT_EQ(new_project_layout({2000, 1200}).zone, (ui::Vec2{640, 440}));
}

TEST(NewProjectScreen, StartsWithVlStartNewAndImportsATrimmedLoomLink) {
  setenv("VL_START_NEW", "", 1);
  shell::AppInit init = Frames::base();
  // Written on the job's thread: the flag's release store publishes the list to the test.
  std::vector<std::filesystem::path> opened;
  std::atomic<bool> loaded{false};
  init.jobs.load = [&](vl::Channel<projects::LoaderMsg>::Sender tx, std::filesystem::path p, std::shared_ptr<projects::OpenProgress>) {
    opened.push_back(p);
    loaded.store(true, std::memory_order_release);
    tx.send(projects::loader::Failed{projects::JobError::of(std::string("offline"))});
  };
  Frames f(std::move(init));
  f.frame();
  unsetenv("VL_START_NEW");
  ASSERT_TRUE(std::holds_alternative<screen::NewProject>(f.app.screen()));
  const auto titles = f.runner.window().sent<ui::cmd::Title>();
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back().text, "New project");
  f.frame();
  // The import button, placed from the middle of the editor-sized window.
  const ui::Vec2 size = f.runner.window().inner_size();
  const ui::Vec2 import_at{size.x / 2 + 150, size.y / 2 + 97};
  // An invalid link cannot be imported.
  f.app.loom_text = "https://example.com/share/" + std::string(32, 'c');
  f.click(import_at);
  EXPECT_TRUE(std::holds_alternative<screen::NewProject>(f.app.screen()));
  const std::string link = "https://www.loom.com/share/demo-" + std::string(32, 'c');
  f.app.loom_text = "  " + link + " ";
  f.click(import_at);
  for (int i = 0; i < 6000 && !loaded.load(std::memory_order_acquire); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(loaded.load(std::memory_order_acquire));
  ASSERT_EQ(opened, (std::vector<std::filesystem::path>{link}));
  EXPECT_TRUE(f.app.loom_text.empty());
  for (int i = 0; i < 6000 && !f.app.alert; ++i) {
    f.frame();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(f.app.alert, "Could not open " + link + ":\noffline");
}

// A name typed into the file chooser passes by its filter: a file that is not a .mov, .mp4 or
// .m4v is not handed to the loader (which would take it for a package), and the start bar says
// which videos open.
TEST(NewProjectScreen, AChosenFileThatIsNoVideoOfTheFilterMakesNothing) {
  const struct {
    std::string chosen;
    bool opened;
  } cases[] = {{"/videos/odd444.mkv", false}, {"/videos/odd444.AVI", false}, {"/videos/notes", false},
               {"/videos/clip.MP4", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    setenv("VL_START_NEW", "", 1);
    shell::AppInit init = Frames::base();
    auto dialogs = std::make_shared<ui::ScriptedDialogs>();
    dialogs->answers = {std::filesystem::path(c.chosen)};
    init.dialogs = dialogs;
    auto loads = std::make_shared<std::atomic<int>>(0);
    init.jobs.load = [loads](vl::Channel<projects::LoaderMsg>::Sender tx, std::filesystem::path, std::shared_ptr<projects::OpenProgress>) {
      ++*loads;
      tx.send(projects::loader::Failed{projects::JobError::of(std::string("offline"))});
    };
    Frames f(std::move(init));
    f.frame();
    unsetenv("VL_START_NEW");
    ASSERT_TRUE(std::holds_alternative<screen::NewProject>(f.app.screen()));
    f.frame();
    const ui::Vec2 size = f.runner.window().inner_size();
    const float row = new_project_layout(size).row_width;
    f.click({size.x / 2 - row / 2 + (row - 8) / 4, size.y / 2 + 1});  // "Choose a video…"
    ASSERT_EQ(dialogs->asked.size(), 1u);
    ASSERT_EQ(dialogs->asked.front().filters.size(), 1u);
    EXPECT_EQ(dialogs->asked.front().filters.front().extensions, (std::vector<std::string>{"mov", "mp4", "m4v"}));
    if (c.opened) {
      for (int i = 0; i < 6000 && loads->load() == 0; ++i) std::this_thread::sleep_for(5ms);
      EXPECT_EQ(loads->load(), 1);
      continue;
    }
    EXPECT_EQ(loads->load(), 0);
    ASSERT_TRUE(f.app.start_home());
    EXPECT_EQ(f.app.start_home()->hint, "Vorelle opens videos in .mov, .mp4 or .m4v files");
    EXPECT_FALSE(f.app.alert);
  }
}

TEST(TrayCommands, OpenIsIgnoredWhileRecordingNewRecordingFocusesQuitCloses) {
  shell::AppInit init = Frames::base();
  auto dialogs = std::make_shared<ui::ScriptedDialogs>();
  init.dialogs = dialogs;
  init.tray = std::make_unique<shell::Tray>();
  Frames f(std::move(init));
  f.frame();
  // The Display tile records at once.
  const ui::Rect bar = f.app.start_home()->bar_rect;
  f.click({bar.min.x + 14 + 30 + 10 + 1 + 10 + 33, bar.center().y});
  ASSERT_TRUE(std::holds_alternative<screen::Recording>(f.app.screen()));
  f.app.tray()->push(shell::TrayCommand::OpenProject);
  f.app.tray()->push(shell::TrayCommand::NewRecording);
  f.runner.window().commands.clear();
  f.frame();
  EXPECT_TRUE(dialogs->asked.empty());
  EXPECT_TRUE(std::holds_alternative<screen::Recording>(f.app.screen()));
  EXPECT_EQ(f.runner.window().sent<ui::cmd::Focus>().size(), 1u);
  EXPECT_EQ(f.app.tray()->tooltip(), "Vorelle \u25CF 0:00");
  f.app.tray()->push(shell::TrayCommand::Quit);
  f.frame();
  EXPECT_TRUE(f.app.quitting());
}

// An X11 window whose shapes are counted.
shell::AppInit shaped_init(CountingShaper*& counted) {
  shell::AppInit init = Frames::base();
  init.window_handle = 7;
  auto shaper = std::make_unique<CountingShaper>();
  counted = shaper.get();
  init.shaper = std::move(shaper);
  return init;
}

TEST(WindowShapeFrames, TheBarIsCutOutOnceAndTheEditorFormIsWhole) {
  CountingShaper* counted = nullptr;
  Frames f(shaped_init(counted));
  f.frame();
  f.frame();  // the window has grown to 720
  const std::size_t settled = counted->applied.size();
  f.frame();
  f.frame();
  ASSERT_EQ(counted->applied.size(), settled);  // the same shape is not handed over again
  const auto* rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
  ASSERT_TRUE(rects);
  ASSERT_FALSE(rects->empty());
  // The bar, centred and as wide as its content, 10 points above the bottom edge.
  const ui::Rect bar = f.app.start_home()->bar_rect;
  EXPECT_EQ(bar.max.y, 710);
  EXPECT_EQ(rects->front(), (shell::RoundRect{std::int32_t(bar.min.x), 648, std::int32_t(std::ceil(bar.max.x)), 710, 20}));
  auto opened = editor::testing::open_fixture("shell-frames", {}, nullptr, "A.vorelle");
  ASSERT_TRUE(opened.editor);
  f.app.show_editor(f.runner.context(), std::move(opened.editor));
  f.frame();
  ASSERT_EQ(counted->applied.size(), settled + 1);
  EXPECT_TRUE(std::holds_alternative<shell::WholeWindow>(counted->applied.back()));
}

// Without a compositor every pixel the cut-out keeps is shown as the window paints it: a kept
// rectangle nothing is drawn in shows as a black box and takes the desktop's clicks.
TEST(WindowShapeFrames, OnlyTheDrawnBarsAreKept) {
  CountingShaper* counted = nullptr;
  Frames f(shaped_init(counted));
  auto kept_inside = [&](ui::Rect drawn) {
    const auto* rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
    ASSERT_TRUE(rects);
    for (const shell::RoundRect& r : *rects) {
      EXPECT_GE(r.left, std::floor(drawn.min.x));
      EXPECT_GE(r.top, std::floor(drawn.min.y));
      EXPECT_LE(r.right, std::ceil(drawn.max.x));
      EXPECT_LE(r.bottom, std::ceil(drawn.max.y));
    }
  };
  f.frame();
  f.frame();
  const ui::Rect bar = f.app.start_home()->bar_rect;
  kept_inside(bar);
  // The countdown's bar, then the controls bar in the recording window.
  f.click({bar.min.x + 14 + 30 + 10 + 1 + 10 + 33, bar.center().y});
  const auto* recording = std::get_if<screen::Recording>(&f.app.screen());
  ASSERT_TRUE(recording);
  f.frame();
  kept_inside(recording->screen.controls_rect);
}

// An alert over the start bar: its backdrop covers the whole window only to catch the clicks
// beside the alert, drawing nothing; kept, it would show as a black box around the bar. The
// bar and the alert's own window stay, and after OK only the bar.
TEST(WindowShapeFrames, AnAlertKeepsOnlyTheBarAndItsOwnWindow) {
  CountingShaper* counted = nullptr;
  Frames f(shaped_init(counted));
  f.frame();
  f.frame();
  const ui::Rect bar = f.app.start_home()->bar_rect;
  f.app.alert = "Could not open /nonexistent:\nNo such file or directory";
  f.frame();
  f.frame();
  ASSERT_EQ(f.app.dialog_buttons().count("OK"), 1u);
  const ui::Rect ok = f.app.dialog_buttons().at("OK");
  const ImGuiWindow* alert = ImGui::FindWindowByName("##alert");
  ASSERT_TRUE(alert);
  const ui::Rect alert_rect{{alert->Pos.x - 1, alert->Pos.y - 1},
                            {alert->Pos.x + alert->Size.x + 1, alert->Pos.y + alert->Size.y + 1}};
  auto inside = [](const shell::RoundRect& r, ui::Rect drawn) {
    return r.left >= std::floor(drawn.min.x) && r.top >= std::floor(drawn.min.y) &&
           r.right <= std::ceil(drawn.max.x) && r.bottom <= std::ceil(drawn.max.y);
  };
  const auto* rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
  ASSERT_TRUE(rects);
  bool alert_kept = false;
  for (const shell::RoundRect& r : *rects) {
    EXPECT_TRUE(inside(r, bar) || inside(r, alert_rect))
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    alert_kept = alert_kept || inside({std::int32_t(ok.min.x), std::int32_t(ok.min.y), std::int32_t(ok.max.x),
                                       std::int32_t(ok.max.y), 0},
                                      {{float(r.left), float(r.top)}, {float(r.right), float(r.bottom)}});
  }
  EXPECT_TRUE(alert_kept);
  // The alert's own rectangle is kept as it is drawn, rounded corners and all: a square or a
  // wider one shows black corners and a black rim around it without a compositor.
  ASSERT_GT(alert->WindowRounding, 0.f);
  const shell::RoundRect drawn{std::int32_t(std::floor(alert->Pos.x)), std::int32_t(std::floor(alert->Pos.y)),
                        std::int32_t(std::ceil(alert->Pos.x + alert->Size.x)),
                        std::int32_t(std::ceil(alert->Pos.y + alert->Size.y)),
                        std::int32_t(std::lround(2 * alert->WindowRounding))};
  EXPECT_NE(std::find(rects->begin(), rects->end(), drawn), rects->end());
  f.click(ok.center());
  EXPECT_FALSE(f.app.alert);
  f.frame();  // the frame of the click still drew the alert
  rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
  ASSERT_TRUE(rects);
  for (const shell::RoundRect& r : *rects) EXPECT_TRUE(inside(r, bar));
}

// The hint line stands above the bar, outside it: the cut-out keeps its rectangle while it
// shows, or nothing of it would be seen, and lets it go with the hint.
TEST(WindowShapeFrames, TheHintLineIsKeptWhileItShows) {
  CountingShaper* counted = nullptr;
  Frames f(shaped_init(counted));
  f.frame();
  f.frame();
  Home* home = f.app.start_home();
  ASSERT_TRUE(home);
  Clock::time_point clock = Clock::now();
  home->now = [&clock] { return clock; };
  const ui::Rect bar = home->bar_rect;
  const auto band_kept = [&] {  // anything in the hint line's band above the bar
    const auto* rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
    return rects && std::any_of(rects->begin(), rects->end(),
                                [&](const shell::RoundRect& r) { return r.top == std::int32_t(bar.min.y - 36); });
  };
  EXPECT_FALSE(band_kept());
  f.click({bar.min.x + 14 + 30 + 10 + 1 + 10 + 33 + 76.0f * 3, bar.center().y});  // Device
  ASSERT_TRUE(home->hint);
  // As wide as the hint's text needs, 520 at least.
  const ui::Rect line = screens::hint_line_rect(bar, *home->hint);
  EXPECT_GE(line.width(), 520);
  const shell::RoundRect hint{std::int32_t(std::floor(line.min.x)), std::int32_t(line.min.y),
                              std::int32_t(std::ceil(line.max.x)), std::int32_t(line.max.y), 16};
  auto kept = [&] {
    const auto* rects = std::get_if<std::vector<shell::RoundRect>>(&counted->applied.back());
    return rects && std::find(rects->begin(), rects->end(), hint) != rects->end();
  };
  EXPECT_TRUE(kept());
  f.frame({ui::ev::PointerMoved{{5, 5}}});
  EXPECT_TRUE(kept());
  clock += 4s;
  f.frame();
  EXPECT_FALSE(home->hint);
  EXPECT_FALSE(kept());
}

}  // namespace
}  // namespace vorelle::screens
