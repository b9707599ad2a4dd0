// The sidebar's project-wide views as the user meets them: the program's own window on the
// virtual display, each view opened by a click on its tab in the strip, shown in the card
// beside the strip and written as a PNG; and the grade wheels with the background's swatches,
// wallpapers and shadow sliders in a window of their own.

#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/grade_wheels.h"
#include "scoped_env.h"
#include "support/editor_frames.h"
#include "support/inspector_frames.h"
#include "support/native_shot.h"
#include "support/on_screen.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool near(const std::uint8_t* px, ui::Rgba c, int tolerance = 3) {
  return std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[2] - c.b) <= tolerance;
}

// The pixel at `at` has the colour of palette entry `role` in either theme.
bool shows(const vl::RgbaImage& img, ui::Vec2 at, std::size_t role) {
  const int x = int(at.x), y = int(at.y);
  if (x < 0 || y < 0 || x >= int(img.width) || y >= int(img.height)) return false;
  const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return near(px, widgets::theme::VORELLE_DARK.colors[role]) || near(px, widgets::theme::VORELLE_LIGHT.colors[role]);
}

// The open view's tab is filled with the hover background.
bool tab_selected(const vl::RgbaImage& img, ui::Rect tab) {
  return shows(img, {tab.min.x + 4, tab.center().y}, widgets::theme::role::HoverBg);
}

TEST(SidebarTabsOnScreen, EachProjectWideViewOpensFromItsTab) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "sidebar-tabs-on-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("sidebar-tabs-package", false);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);

  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package);
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // Where the tabs lie: the editor's layout at the window's size, drawn headless.
  Opened o = open_inspector("sidebar-tabs-layout");
  ASSERT_TRUE(o.editor);
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame();
  layout.frame();

  for (const SidebarSection view : {SidebarSection::Cursor, SidebarSection::Animations,
                                    SidebarSection::KeyboardShortcuts, SidebarSection::DeviceFrame,
                                    SidebarSection::CameraLayout, SidebarSection::Chapters}) {
    const auto& names = kSidebarSections[std::size_t(view)];
    SCOPED_TRACE(names.label);
    const ui::Rect tab = layout.control("tab " + std::string(names.label));
    const Blob b{int(tab.min.x), int(tab.min.y), int(tab.max.x), int(tab.max.y)};
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
      screen.click(b);
      opened = vorelle::testing::eventually([&] { return tab_selected(screen.shot(), tab); }, 20s);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return tab_selected(img, tab); },
                                dir / ("tab-" + std::string(names.start_name) + ".png")));
  }
  // The view sits in the card: the panel's colour just inside the card's top edge, the window's
  // in the gap between the card and the strip.
  const ui::Rect card = layout.control("sidebar card");
  const vl::RgbaImage img = screen.shot();
  EXPECT_TRUE(shows(img, {card.center().x, card.min.y + 4}, widgets::theme::role::Panel));
  EXPECT_TRUE(shows(img, {card.min.x - 4, card.center().y}, widgets::theme::role::WindowBg));
}

TEST(SidebarScreens, GradeWheelsSwatchesWallpapersAndShadowSliders) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  Opened o = open_inspector("sidebar-pieces-screens", [](vl_project::Project& p) {
    vl_project::ColorGrade g;
    g.lift = {0.3, -0.15, -0.15, 0};
    g.gain = {-0.1, 0.2, -0.1, 1.4};
    p.config.camera.vl_color_grade = g;
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const fs::path dir = fs::path(VL_TEST_TMP) / "sidebar-screens";
  fs::create_directories(dir);
  const std::vector<std::string> names = {"macOS/a.jpg", "macOS/b.jpg", "macOS/c.jpg", "macOS/d.jpg",
                                          "macOS/e.jpg", "macOS/f.jpg", "macOS/g.jpg"};
  const ui::Vec2 size{430, 560};
  const vl::RgbaImage img = shoot(dir / "grade-wheels.png", size, in_panel_window("pieces", size, [&](ui::Context& ctx) {
    sidebar::grade_wheels(ctx, e.view(), sidebar::COLOR_WHEELS, e.project().config.camera.clone_look(),
                          sidebar::wheel_sizes(ImGui::GetContentRegionAvail().x));
    sidebar::gradient_presets(ctx, e.view(), e.project().config.styles.background.gradient.stops);
    sidebar::wallpaper_tiles(ctx, e.view(), names, "macOS/c.jpg", std::floor((ImGui::GetContentRegionAvail().x - 40) / 6), 6);
    sidebar::shadow_sliders(ctx, e.view());
  }));
  ASSERT_EQ(img.width, 430u);
  // The wheels' discs carry the rim's hues: just inside the top of the first disc is its red
  // (blended a little towards the centre's colour).
  const ui::Rect lift = e.controls.at("inspector wheel Lift");
  const int px = int(lift.center().x), py = int(lift.min.y) + 3;
  EXPECT_TRUE(near(&img.pixels[(std::size_t(py) * img.width + std::size_t(px)) * 4],
                   sidebar::wheel_rim_color(0, widgets::theme::ACTIVE_PALETTE.is_dark()), 24));
  EXPECT_TRUE(e.document.history.undo_steps().empty());
}

}  // namespace
}  // namespace vorelle::editor
