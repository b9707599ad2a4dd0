#include "app/shell/appearance.h"

#include "widgets/theme.h"

#include <array>

namespace vorelle::shell {

void apply_appearance(base::Appearance appearance, ui::Context& ctx) {
  using namespace widgets::theme;
  struct Choice {
    const Palette* dark;
    const Palette* light;
    ui::ThemePreference pref;
  };
  static constexpr std::array<Choice, 6> kChoices = {{
      {&VORELLE_DARK, &VORELLE_LIGHT, ui::ThemePreference::Dark},
      {&VORELLE_DARK, &VORELLE_LIGHT, ui::ThemePreference::Light},
      {&VORELLE_DARK, &VORELLE_LIGHT, ui::ThemePreference::System},
      {&CATPPUCCIN_MOCHA, &SOLARIZED_LIGHT, ui::ThemePreference::Light},
      {&CATPPUCCIN_MOCHA, &SOLARIZED_LIGHT, ui::ThemePreference::Dark},
      {&OSAKA_JADE, &SOLARIZED_LIGHT, ui::ThemePreference::Dark},
  }};
  static_assert(kChoices.size() == static_cast<std::size_t>(base::Appearance::Count));
  const Choice& c = kChoices[static_cast<std::size_t>(appearance)];
  DARK_PALETTE.write(*c.dark);
  LIGHT_PALETTE.write(*c.light);
  ctx.theme_preference = c.pref;
  sync_palette(ctx);
}

}  // namespace vorelle::shell
