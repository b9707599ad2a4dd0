// The selection overlays and the permissions window, headless (drawn inside the main window)
// over a fake desktop. The overlays take the pointer where the window shows them: the start
// bar's strip at the top of the display.
#include "app/base/widgets.h"
#include "support/app_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace vorelle::screens
