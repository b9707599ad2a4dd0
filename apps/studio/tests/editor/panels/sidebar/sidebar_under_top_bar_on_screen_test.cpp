// A click on the top bar where the sidebar's view, scrolled, has one of its controls out of sight
// under the bar, as the user meets it: the program's own window on a virtual display of its own,
// without and with a window manager. The wheel scrolls a view of the sidebar until one of its
// controls lies under the Export button (the view and the notches found from the same layout
// drawn headless), and a click on Export opens the export window; the project's file is as it
// was once the program has quit.

#include "scoped_env.h"
#include "support/editor_frames.h"
#include "support/inspector_frames.h"
#include "support/on_screen.h"
#include "support/window_manager.h"
#include "ui/png.h"
#include "widgets/theme.h"

#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
using vorelle::testing::xdotool;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool accent_at(const vl::RgbaImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= int(img.width) || y >= int(img.height)) return false;
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
    const ui::Rgba a = palette->colors[widgets::theme::role::Accent];
    if (std::abs(p[0] - a.r) <= 3 && std::abs(p[1] - a.g) <= 3 && std::abs(p[2] - a.b) <= 3) return true;
  }
  return false;
}

// The export window's primary button (Export): a block of accent pixels, 30 × 14 at least,
// below the top of its settings, within their width.
bool export_window_shows(const vl::RgbaImage& img, ui::Rect settings) {
  for (int y = int(settings.min.y); y < int(img.height) - 14; y += 2)
    for (int x = int(settings.min.x); x < int(settings.max.x) - 30; ++x) {
      if (!accent_at(img, x, y)) continue;
      int right = x;
      while (right < x + 30 && accent_at(img, right, y)) ++right;
      if (right == x + 30 && accent_at(img, x + 2, y + 14)) return true;
      x = right;
    }
  return false;
}

// The first view of the strip, and the number of wheel notches down over its content, after
// which one of its controls lies under the Export button's middle, out of the view's sight; and
// the rectangles the test needs, all from the editor's layout at `size` drawn headless.
struct Layout {
  SidebarSection view = SidebarSection::General;
  int notches = 0;
  std::string hidden;  // the control under Export
  ui::Rect tab, content, export_button, settings;
};

Layout lay_out(ui::Vec2 size) {
  Layout l;
  Opened o = open_inspector("sidebar-under-top-bar-layout-" + std::to_string(int(size.x)));
  if (!o.editor) {
    ADD_FAILURE() << "the fixture did not open";
    return l;
  }
  EditorFrames f(o, size);
  for (const SidebarSection view : kSidebarRail) {
    if (view == SidebarSection::Agent || !l.hidden.empty()) continue;
    o->set_sidebar_section(view);
    f.frame();
    f.frame();
    l.view = view;
    l.tab = f.control("tab " + section_label(view));
    l.content = f.control("sidebar content");
    l.export_button = f.control("export");
    const ui::Vec2 on_export = l.export_button.center();
    // The pointer comes from elsewhere, as to the tab: the toolkit gives the wheel to the area it
    // last scrolled until the pointer moves.
    f.frame({ui::ev::PointerMoved{l.tab.center()}});
    f.frame({ui::ev::PointerMoved{l.content.center()}});
    for (int n = 1; n <= 12 && l.hidden.empty(); ++n) {
      f.frame({ui::ev::Scroll{{0, -ui::kPointsPerWheelNotch}}});
      f.frame();
      // A button, chip, tile or switch of the widget kit: the toolkit's own sliders (lower) keep to
      // their window by themselves, and a Reset button takes no click at the default value. It
      // reaches well around Export's middle: a managed window's panels settle a few points from
      // where the layout drawn at its last size puts them.
      const ui::Rect around{{on_export.x - 12, on_export.y - 6}, {on_export.x + 12, on_export.y + 6}};
      for (const auto& [name, r] : o->controls)
        if (name.starts_with("inspector ") && r.height() > 24 && r.min.x <= around.min.x && r.min.y <= around.min.y &&
            r.max.x >= around.max.x && r.max.y >= around.max.y)
          l.hidden = name;
      l.notches = n;
    }
  }
  o.panels->export_state.open = true;
  f.frame();
  f.frame();
  f.frame();
  l.settings = f.control("export settings");
  return l;
}

void expect_export_takes_the_click(const std::string& display, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("sidebar-under-top-bar-package", false, inspector_project);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  auto on = vorelle::testing::start_editor_on_screen(display, dir, package);
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;
  const Layout l = lay_out({float(screen.bounds().width), float(screen.bounds().height)});
  ASSERT_FALSE(l.hidden.empty()) << "no control of any view comes under Export";
  SCOPED_TRACE(l.hidden + " of " + section_label(l.view) + " under Export after " + std::to_string(l.notches) +
               " notches");

  // The view, opened from its tab; its first controls shown.
  const Blob tab{int(l.tab.min.x), int(l.tab.min.y), int(l.tab.max.x), int(l.tab.max.y)};
  const auto hover_bg = [&](const vl::RgbaImage& img) {
    const int x = int(l.tab.min.x) + 4, y = int(l.tab.center().y);
    if (x >= int(img.width) || y >= int(img.height)) return false;
    const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
    const ui::Rgba c = widgets::theme::VORELLE_DARK.colors[widgets::theme::role::HoverBg];
    return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
  };
  bool opened = false;
  for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
    screen.click(tab);
    opened = vorelle::testing::eventually([&] { return hover_bg(screen.shot()); }, 20s);
  }
  ASSERT_TRUE(opened) << "the view did not open";
  const std::string saved = file_text(package / "project.json");

  // The wheel over the view, one notch at a time, then the pointer onto Export, at rest, and a click.
  const ui::Vec2 c = l.content.center();
  xdotool({"mousemove", screen.x(int(c.x)), screen.y(int(c.y)), "sleep", "0.3"});
  for (int n = 0; n < l.notches; ++n) xdotool({"click", "5", "sleep", "0.3"});
  ASSERT_TRUE(screen.wait_for([](const vl::RgbaImage&) { return true; }, dir / "scrolled.png"));
  const ui::Rect& e = l.export_button;
  screen.click({int(e.min.x), int(e.min.y), int(e.max.x), int(e.max.y)});
  EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return export_window_shows(img, l.settings); },
                              dir / "clicked-export.png"))
      << "no export window after the click on Export";

  // Quit as a signal asks (which saves what changed): the project's file stays as it was.
  xdotool({"key", "Escape"});
  ASSERT_EQ(::kill(on->child.pid(), SIGTERM), 0);
  ASSERT_TRUE(on->child.wait());
  EXPECT_TRUE(file_text(package / "project.json") == saved) << "the click edited the project";
}

TEST(SidebarUnderTopBarOnScreen, ExportTakesTheClickOverAControlScrolledUnderIt) {
  vl_platform::XvfbServer server("1280x720x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  expect_export_takes_the_click(server.name(), fs::path(VL_TEST_TMP) / "sidebar-under-top-bar" / "bare");
}

TEST(SidebarUnderTopBarOnScreen, ExportTakesTheClickOverAControlScrolledUnderItUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "sidebar-under-top-bar" / "managed";
  fs::create_directories(dir / "wm");
  vorelle::testing::ManagedDisplay managed(dir / "wm", "1400x820x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  expect_export_takes_the_click(*managed.name(), dir / "run");
}

}  // namespace
}  // namespace vorelle::editor
