/*
 * Draws a piece of text as a clickable link. The text is measured first, the resulting space
 * reserved, and only then painted, since the response decides the colour and underline.
 */
#include "widgets/link_label.h"

#include "widgets/area.h"
#include "widgets/system_open.h"

#include <imgui.h>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

ui::Response link_label(ui::Context& ctx, std::string_view text, std::string_view link) {
  const widgets::theme::Palette p = palette();
  const float size = ImGui::GetFontSize();
  const ui::Vec2 measured = text_size(size, text);
  // The id comes from the link, so rewording the text does not change it.
  const ui::Response r = allocate(ctx, measured, id_from("link", link));
  ui::Painter& pt = painter();
  const ui::Rgba color = p.colors[r.hovered ? role::AccentHover : role::Accent];
  pt.text(r.rect.min, size, color, text);
  if (r.hovered) {
    pt.line({r.rect.min.x, r.rect.max.y - 1}, {r.rect.max.x, r.rect.max.y - 1}, color, 1);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  hover_text(r, link);
  if (r.clicked) open_external(link);
  return r;
}

}  // namespace vorelle::widgets
