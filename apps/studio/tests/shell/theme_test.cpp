/*
 * Checks how an appearance and the system's theme become the active palette and the Dear ImGui
 * style, and how the start bar's small widgets and the style's metrics come out. The palette slots
 * and the apply count are shared by the whole process, while the system theme and the preference
 * belong to a runner's context. Tests that change the palette therefore end by applying the
 * Vorelle appearance again, and the apply count is compared with an earlier reading, not with a
 * fixed number.
 */
#include "app/base/widgets.h"
#include "app/shell/appearance.h"
#include "ui/headless.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

namespace vorelle::widgets::theme {
namespace {

class Nothing : public ui::AppHooks {
 public:
  void update(ui::Context&) override {}
};

TEST(Theme, AppearancesChooseTheirPalettes) {
  ui::HeadlessRunner r;
  apply_palette(r.context());  // as the creator does: the new context gets its style
  struct Case {
    base::Appearance appearance;
    // Empty when the system reports no theme, which matters to the System appearance.
    std::optional<ui::Theme> system;
    const Palette* shown;
  };
  const Case cases[] = {
      {base::Appearance::Vorelle, std::nullopt, &VORELLE_DARK},
      {base::Appearance::VorelleLight, std::nullopt, &VORELLE_LIGHT},
      {base::Appearance::System, ui::Theme::Light, &VORELLE_LIGHT},
      {base::Appearance::System, std::nullopt, &VORELLE_DARK},  // the fallback is dark
      {base::Appearance::Light, std::nullopt, &SOLARIZED_LIGHT},
      {base::Appearance::Dark, std::nullopt, &CATPPUCCIN_MOCHA},
      {base::Appearance::OsakaJade, std::nullopt, &OSAKA_JADE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.appearance));
    // Set before the appearance is applied, because the System cases are resolved from it during
    // that call.
    r.context().system_theme = c.system;
    shell::apply_appearance(c.appearance, r.context());
    EXPECT_EQ(ACTIVE_PALETTE.read(), *c.shown);
    const Rgba text = c.shown->colors[role::Text];
    const ImVec4 t = ImGui::GetStyle().Colors[ImGuiCol_Text];
    // The style holds colours as floats from 0 to 1. Adding 0.5 before the cast rounds to the
    // nearest step, so a value that comes back as 204.9999 counts as 205 and not 204.
    EXPECT_EQ(static_cast<int>(t.x * 255 + 0.5f), text.r);
  }
  shell::apply_appearance(base::Appearance::Vorelle, r.context());
}

TEST(Theme, RebuiltOnlyOnChange) {
  ui::HeadlessRunner r;
  shell::apply_appearance(base::Appearance::System, r.context());
  r.context().system_theme = ui::Theme::Dark;
  // Takes in the change of system theme made above, so that the count read next is a settled one.
  // Its result is not checked.
  sync_palette(r.context());
  const auto before = palette_apply_count();
  EXPECT_FALSE(sync_palette(r.context()));
  EXPECT_FALSE(sync_palette(r.context()));
  EXPECT_EQ(palette_apply_count(), before);
  r.context().system_theme = ui::Theme::Light;  // the system switches
  EXPECT_TRUE(sync_palette(r.context()));
  EXPECT_EQ(palette_apply_count(), before + 1);
  EXPECT_EQ(ACTIVE_PALETTE.read(), VORELLE_LIGHT);
  shell::apply_appearance(base::Appearance::Vorelle, r.context());
  r.context().system_theme.reset();
}

// Both slots are expected to hold their palettes under either appearance; what differs between the
// two rounds is the preference that picks a slot.
TEST(Theme, SwitchingBetweenLightAndDarkKeepsTheSlotsAndReapplyingChangesNothing) {
  ui::HeadlessRunner r;
  for (auto [appearance, preference] : {std::pair{base::Appearance::Light, ui::ThemePreference::Light},
                                        std::pair{base::Appearance::Dark, ui::ThemePreference::Dark}}) {
    SCOPED_TRACE(static_cast<int>(appearance));
    shell::apply_appearance(appearance, r.context());
    EXPECT_EQ(LIGHT_PALETTE.read(), SOLARIZED_LIGHT);
    EXPECT_EQ(DARK_PALETTE.read(), CATPPUCCIN_MOCHA);
    EXPECT_EQ(r.context().theme_preference, preference);
  }
  // The loop ended on Dark, so applying Dark again is a true repeat. With the pairs in the other
  // order the next call would be a switch, and the count could rise.
  const auto applied = palette_apply_count();
  shell::apply_appearance(base::Appearance::Dark, r.context());
  EXPECT_EQ(palette_apply_count(), applied);
  EXPECT_EQ(ACTIVE_PALETTE.read(), CATPPUCCIN_MOCHA);
  shell::apply_appearance(base::Appearance::Vorelle, r.context());
}

TEST(Theme, ADarkSlotPaletteWithoutTheDarkFlagDrawsOnTheLightBase) {
  ui::HeadlessRunner r;
  // A light palette goes straight into the dark slot, so the slot's name and the palette's own
  // flag disagree; the flag must win.
  DARK_PALETTE.write(VORELLE_LIGHT);
  r.context().theme_preference = ui::ThemePreference::Dark;
  apply_palette(r.context());
  EXPECT_FALSE(ACTIVE_PALETTE.is_dark());
  shell::apply_appearance(base::Appearance::Vorelle, r.context());
}

TEST(StartWidgets, FillsFollowTheDarkFlag) {
  // The arguments are dark, selected and hovered, in that order. With neither of the last two set
  // the fill is 0, which is fully transparent.
  EXPECT_EQ(base::tile_fill(true, true, false), IM_COL32(44, 44, 44, 44));
  EXPECT_EQ(base::tile_fill(true, true, true), IM_COL32(44, 44, 44, 44));  // selected: same when hovered
  EXPECT_EQ(base::tile_fill(false, false, true), IM_COL32(0, 0, 0, 24));
  EXPECT_EQ(base::tile_fill(true, false, false), 0u);
  EXPECT_EQ(base::line_color(true), IM_COL32(30, 30, 30, 30));
  EXPECT_EQ(base::line_color(false), IM_COL32(0, 0, 0, 30));
}

// Dear ImGui can be measured only inside a frame, so update stores the sizes and the test reads
// them once the frame is over.
class SectionApp : public ui::AppHooks {
 public:
  void update(ui::Context&) override {
    ImGui::Begin("popover");
    // The cursor's move down the window gives the height a header takes, including the spacing
    // after it.
    float y0 = ImGui::GetCursorPosY();
    base::section_header("Appearance", true);
    first_height = ImGui::GetCursorPosY() - y0;
    y0 = ImGui::GetCursorPosY();
    base::section_header("Updates", false);
    later_height = ImGui::GetCursorPosY() - y0;
    // An empty label leaves just the button's fixed part, without any text width.
    empty_link_width = base::icon_link_button_width("");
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
}  // namespace vorelle::widgets::theme

namespace vorelle::widgets::theme {
namespace {

TEST(InterfaceMetrics, SpacingScrollBarsAndTextSizes) {
  // GetStyle needs a current context and no runner supplies one here, so the test makes its own
  // and destroys it at the end.
  ImGuiContext* imgui = ImGui::CreateContext();
  ImGuiStyle once = ImGui::GetStyle();
  TextSizes sizes;
  // A value that is plainly wrong, to show that tune_style overwrites the sizes and does not
  // merely keep what it was given.
  sizes.body = 99;
  tune_style(once, sizes);
  EXPECT_EQ(sizes.body, 14);
  EXPECT_EQ(sizes.small, 11.5f);
  EXPECT_EQ(std::pair(once.ItemSpacing.x, once.ItemSpacing.y), std::pair(8.f, 8.f));
  EXPECT_EQ(std::pair(once.FramePadding.x, once.FramePadding.y), std::pair(12.f, 6.f));
  EXPECT_EQ(once.ScrollbarSize, 6);
  EXPECT_EQ(once.GrabMinSize, 24);
  // No track at all and a faint handle in the text colour until the pointer comes near.
  EXPECT_EQ(once.Colors[ImGuiCol_ScrollbarBg].w, 0);
  EXPECT_FLOAT_EQ(once.Colors[ImGuiCol_ScrollbarGrab].w, 0.15f);
  EXPECT_FLOAT_EQ(once.Colors[ImGuiCol_ScrollbarGrabHovered].w, 0.35f);
  EXPECT_FLOAT_EQ(once.Colors[ImGuiCol_ScrollbarGrabActive].w, 0.5f);
  EXPECT_EQ(once.Colors[ImGuiCol_ScrollbarGrab].x, once.Colors[ImGuiCol_Text].x);
  ImGuiStyle twice = once;
  tune_style(twice, sizes);
  // Tuning a style that is already tuned must leave it the same byte for byte. A step that scaled
  // a value, say 8 to 12, would give 18 the second time and fail here.
  EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
  ImGui::DestroyContext(imgui);
}

}  // namespace
}  // namespace vorelle::widgets::theme
