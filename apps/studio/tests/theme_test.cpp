/*
 * Checks which palette an appearance and the system theme lead to, when the palette is rebuilt,
 * and the colours and sizes some widget helpers give. The active palette is shared by the tests in
 * the process, not held by a runner, so the tests that change it apply the Vorelle appearance
 * again at their end. Those that need a context make their own headless runner; the fill checks
 * are plain calls.
 */
#include "app/theme.h"
#include "app/widgets.h"
#include "ui/headless.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorelle::theme {
namespace {

class Nothing : public ui::AppHooks {
 public:
  void update(ui::Context&) override {}
};

TEST(Theme, AppearancesChooseTheirPalettes) {
  ui::HeadlessRunner r;
  apply_palette(r.context());  // as the creator does: the new context gets its style
  struct Case {
    app::Appearance appearance;
    std::optional<ui::Theme> system;
    const Palette* shown;
  };
  const Case cases[] = {
      {app::Appearance::Vorelle, std::nullopt, &VORELLE_DARK},
      {app::Appearance::VorelleLight, std::nullopt, &VORELLE_LIGHT},
      {app::Appearance::System, ui::Theme::Light, &VORELLE_LIGHT},
      {app::Appearance::System, std::nullopt, &VORELLE_DARK},  // the fallback is dark
      {app::Appearance::Light, std::nullopt, &SOLARIZED_LIGHT},
      {app::Appearance::Dark, std::nullopt, &CATPPUCCIN_MOCHA},
      {app::Appearance::OsakaJade, std::nullopt, &OSAKA_JADE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.appearance));
    // Set before the appearance is applied, since the System rows get their palette from it.
    r.context().system_theme = c.system;
    app::apply_appearance(c.appearance, r.context());
    EXPECT_EQ(ACTIVE_PALETTE.read(), *c.shown);
    const Rgba text = c.shown->colors[role::Text];
    const ImVec4 t = ImGui::GetStyle().Colors[ImGuiCol_Text];
    // ImGui keeps a channel as a float from 0 to 1. Adding a half before the cast rounds to the
    // nearest byte: a 100 that comes back as 99.99999 would otherwise be cut to 99.
    EXPECT_EQ(static_cast<int>(t.x * 255 + 0.5f), text.r);
  }
  app::apply_appearance(app::Appearance::Vorelle, r.context());
}

TEST(Theme, RebuiltOnlyOnChange) {
  ui::HeadlessRunner r;
  app::apply_appearance(app::Appearance::System, r.context());
  r.context().system_theme = ui::Theme::Dark;
  // Takes in the dark theme before the count is read, so that a rebuild due from the setup is not
  // counted below.
  sync_palette(r.context());
  const auto before = palette_apply_count();
  EXPECT_FALSE(sync_palette(r.context()));
  EXPECT_FALSE(sync_palette(r.context()));
  EXPECT_EQ(palette_apply_count(), before);
  r.context().system_theme = ui::Theme::Light;  // the system switches
  EXPECT_TRUE(sync_palette(r.context()));
  // One switch costs exactly one rebuild: the two calls that returned false added nothing to the
  // count.
  EXPECT_EQ(palette_apply_count(), before + 1);
  EXPECT_EQ(ACTIVE_PALETTE.read(), VORELLE_LIGHT);
  app::apply_appearance(app::Appearance::Vorelle, r.context());
  r.context().system_theme.reset();
}

TEST(Theme, ADarkSlotPaletteWithoutTheDarkFlagDrawsOnTheLightBase) {
  ui::HeadlessRunner r;
  // A light palette in the dark slot, with the preference asking for dark: `is_dark` has to follow
  // the palette's own flag, not the slot it was taken from.
  DARK_PALETTE.write(VORELLE_LIGHT);
  r.context().theme_preference = ui::ThemePreference::Dark;
  apply_palette(r.context());
  EXPECT_FALSE(ACTIVE_PALETTE.is_dark());
  app::apply_appearance(app::Appearance::Vorelle, r.context());
}

TEST(StartWidgets, FillsFollowTheDarkFlag) {
  // The arguments are the dark flag, selected and hovered, in that order. A tile neither selected
  // nor hovered gets 0, whose alpha is 0, so nothing is filled.
  EXPECT_EQ(widgets::tile_fill(true, true, false), IM_COL32(44, 44, 44, 44));
  EXPECT_EQ(widgets::tile_fill(true, true, true), IM_COL32(44, 44, 44, 44));  // selected: same when hovered
  EXPECT_EQ(widgets::tile_fill(false, false, true), IM_COL32(0, 0, 0, 24));
  EXPECT_EQ(widgets::tile_fill(true, false, false), 0u);
  EXPECT_EQ(widgets::line_color(true), IM_COL32(30, 30, 30, 30));
  EXPECT_EQ(widgets::line_color(false), IM_COL32(0, 0, 0, 30));
}

// Measures inside `update` because ImGui's cursor and layout need an open frame and window; the
// results are kept in fields for the test to read once the frame is over.
class SectionApp : public ui::AppHooks {
 public:
  void update(ui::Context&) override {
    ImGui::Begin("popover");
    float y0 = ImGui::GetCursorPosY();
    settings::section_header("Appearance", true);
    first_height = ImGui::GetCursorPosY() - y0;
    // Read afresh, so the second height leaves out the first header. Each height is how far the
    // cursor moved down, spacing between items included.
    y0 = ImGui::GetCursorPosY();
    settings::section_header("Updates", false);
    later_height = ImGui::GetCursorPosY() - y0;
    empty_link_width = home::icon_link_button_width("");
    ImGui::End();
  }
  float first_height = 0, later_height = 0, empty_link_width = 0;
};

TEST(StartWidgets, SectionHeadersAndLinkButtons) {
  ui::HeadlessRunner r;
  SectionApp app;
  r.frame(app);
  // A later header carries the separator (3 + 1 + 3 and the spacing of its three items).
  EXPECT_GT(app.later_height, app.first_height + 6);
  EXPECT_EQ(app.empty_link_width, 44);
}

}  // namespace
}  // namespace vorelle::theme
