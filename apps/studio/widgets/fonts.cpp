#include "widgets/fonts.h"

#include "ui/fonts.h"
#include "widgets/theme.h"

#include <imgui.h>

namespace vorelle::widgets {
namespace {

// The fonts live as long as the process (the atlas points into them).
ui::FontTable& font_table() {
  static ui::FontTable table;
  return table;
}

}  // namespace

void install_fonts() {
  ui::FontDefinitions defs = ui::default_font_definitions();
  ui::add_fallbacks(defs);
  const widgets::theme::TextSizes sizes;
  font_table().build(*ImGui::GetIO().Fonts, defs, {11, sizes.small, 12, 13, sizes.body, sizes.heading},
                     {sizes.monospace});
  ImGui::GetIO().FontDefault = font_table().get(ui::Family::Proportional, sizes.body);
}

ImFont* monospace_font() {
  ImFont* mono = font_table().get(ui::Family::Monospace, widgets::theme::TextSizes{}.monospace);
  // The table keeps the fonts of the atlas it was last built into; another context's are not ours.
  return mono && ImGui::GetIO().Fonts->Fonts.contains(mono) ? mono : nullptr;
}

}  // namespace vorelle::widgets
