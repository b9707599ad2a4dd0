// The selection overlays and the permissions window, headless (drawn inside the main window)
// over a fake desktop. The overlays take the pointer where the window shows them: the start
// bar's strip at the top of the display.
#include "app/base/widgets.h"
#include "support/app_frames.h"
#include "support/editor_fixture.h"
#include "support/held_disk_writer.h"
#include "support/own_home.h"
#include "support/text_boxes.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace vorelle::screens {
namespace {

struct OverlayFlow {
  OverlayFlow() : app(make()) {}
  shell::AppInit make() {
    shell::AppInit init = support::frames::quiet_init();
    auto d = std::make_shared<vl_platform::FakeDesktop>();
    d->monitor_list = {{"side", {1920, 0, 1280, 1024}, 60, 96, false}, {"main", {0, 0, 1920, 1080}, 60, 96, true}};
    // The window belongs to a named program (this test's parent), as the picker asks.
    d->window_list = {{0x2a, "Editor", std::uint32_t(::getppid()), {200, 0, 800, 600}, false, false, false}};
    desktop = d;
    init.desktop = d;
    init.raise_window = [this](std::uint64_t id) { raised.push_back(id); };
    return init;
  }
  void frame(std::vector<ui::InputEvent> e = {}) { runner.frame(app, std::move(e)); }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  // Chooses a capture mode tile and presses Record on the bar.
  // Clicks the source tile `mode` (0 Display, 1 Window, 2 Area) of the start bar.
  void record_with_mode(int mode) {
    const ui::Rect bar = app.start_home()->bar_rect;
    click({bar.min.x + 14 + 30 + 10 + 1 + 10 + 33 + 76.0f * mode, bar.center().y});
  }
  std::shared_ptr<vl_platform::FakeDesktop> desktop;
  std::vector<std::uint64_t> raised;
  ui::HeadlessRunner runner;
  shell::App app;
};

TEST(Overlays, AnAreaDraggedOutIsRecorded) {
  OverlayFlow f;
  f.frame();
  f.record_with_mode(2);
  ASSERT_TRUE(f.app.area_pick());
  EXPECT_EQ(f.app.area_pick()->display_id, 2u);  // the primary display, second in the server's list
  f.frame({ui::ev::PointerMoved{{100, 10}}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::PointerMoved{{740, 70}}});
  f.frame({ui::ev::Button{0, false}});
  ASSERT_FALSE(f.app.area_pick());
  const auto* rec = std::get_if<screen::Recording>(&f.app.screen());
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->screen.request.kind, recorder::SourceKind::Area);
  EXPECT_EQ(rec->screen.request.display_id, "2");
  const auto& area = rec->screen.request.region;
  ASSERT_TRUE(area);
  EXPECT_EQ(std::tuple(area->x, area->y, area->width, area->height), std::tuple(100.0, 10.0, 640.0, 60.0));
}

TEST(Overlays, EscapeLeavesTheStartBarAsItWas) {
  OverlayFlow f;
  f.frame();
  f.record_with_mode(1);
  ASSERT_TRUE(f.app.window_pick());
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Escape, false}});
  EXPECT_FALSE(f.app.window_pick());
  EXPECT_TRUE(f.app.start_home());
}

TEST(Overlays, APickedWindowIsRaisedAndRecordedWithItsBounds) {
  OverlayFlow f;
  f.frame();
  f.record_with_mode(1);
  ASSERT_TRUE(f.app.window_pick());
  f.desktop->window_list[0].bounds = {210, 10, 800, 600};  // it moved as it came forward
  f.click({400, 40});
  EXPECT_EQ(f.raised, (std::vector<std::uint64_t>{0x2a}));
  const auto* rec = std::get_if<screen::Recording>(&f.app.screen());
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->screen.request.window_id, "42");
  const auto& w = rec->screen.request.region;
  ASSERT_TRUE(w);
  EXPECT_EQ(std::tuple(w->x, w->y, w->width, w->height), std::tuple(210.0, 10.0, 800.0, 600.0));
}

TEST(Permissions, OpensCentredAndCloses) {
  OverlayFlow f;
  shell::AppInit init = f.make();
  init.show_permissions = true;
  setenv("VL_SHOW_PERMISSIONS", "denied", 1);
  shell::App app(std::move(init));
  f.runner.frame(app);
  ASSERT_TRUE(app.permissions());
  EXPECT_EQ(app.permissions()->statuses[0], recorder::permissions::PermissionStatus::Denied);
  EXPECT_EQ(app.permissions()->position, (ui::Vec2{720, 250}));
  unsetenv("VL_SHOW_PERMISSIONS");
}

// The slices of the package's first scene as its file holds them.
std::size_t slices_on_disk(const std::filesystem::path& package) {
  auto opened = vl_project::open_package(package);
  return opened ? opened->project.scenes.front().slices.size() : 0;
}

// "Quit and reopen" over an editor holding an edit: the program started again reads the
// package, so it starts once the edit's save is written, the window drawn meanwhile.
TEST(Permissions, QuitAndReopenStartsTheProgramAgainOnceTheSaveIsWritten) {
  using namespace std::chrono_literals;
  vorelle::testing::OwnHome home("permissions", {"VL_NO_TRAY"});
  const std::filesystem::path package = home.dir / "projects" / "Demo.vorelle";
  editor::testing::copy_fixture_package("permissions-reopen", package);
  setenv("VL_SHOW_PERMISSIONS", "denied", 1);
  OverlayFlow f;
  shell::AppInit init = f.make();
  init.show_permissions = true;
  init.pending_open = package;
  int relaunched = 0;
  init.relaunch = [&relaunched] { ++relaunched; };
  shell::App app(std::move(init));
  struct Frames {
    ui::HeadlessRunner& runner;
    shell::App& app;
    void frame(std::vector<ui::InputEvent> e = {}) { runner.frame(app, std::move(e)); }
  } frames{f.runner, app};
  for (int i = 0; i < 12000 && !app.open_editor(); ++i) {
    frames.frame();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(app.open_editor());
  editor::Editor& e = *app.open_editor();
  const std::size_t before = slices_on_disk(package);
  e.playhead = 1000;
  e.split_at_playhead();
  frames.frame();
  std::optional<ui::Rect> reopen;
  for (const auto& run : vorelle::testing::drawn_text_runs())
    if (run.text == "Quit and reopen") reopen = run.rect;
  ASSERT_TRUE(reopen) << "no Quit and reopen button";

  {
    vorelle::testing::HeldDiskWriter held;
    support::frames::click(frames, reopen->center());
    for (int i = 0; i < 30; ++i) {
      frames.frame();
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(relaunched, 0) << "the program started again before its save was written";
    EXPECT_EQ(slices_on_disk(package), before);
    held.let_go();
    for (int i = 0; i < 12000 && relaunched == 0; ++i) {
      frames.frame();
      std::this_thread::sleep_for(10ms);
    }
  }
  EXPECT_EQ(relaunched, 1);
  EXPECT_EQ(slices_on_disk(package), before + 1) << "the edit was not on disk when the program started again";
  unsetenv("VL_SHOW_PERMISSIONS");
}

}  // namespace
}  // namespace vorelle::screens
