/*
 * Each text is measured first, gets a rectangle of that size from the layout and is painted at the
 * rectangle's top left; the response goes back to the caller.
 */
#include "app/jobs/labels.h"

#include "vl_core/unicode.h"
#include "widgets/area.h"

namespace vorelle::jobs {

std::string shown(const std::filesystem::path& p) { return vl::unicode::to_valid_utf8(p.string()); }

ui::Response label(ui::Context& ctx, std::string_view text, float size, ui::Rgba color) {
  const ui::Response r = widgets::allocate(ctx, widgets::text_size(size, text));
  widgets::painter().text(r.rect.min, size, color, text);
  return r;
}

ui::Response text_button(ui::Context& ctx, std::string_view text, float size) {
  const auto p = widgets::palette();
  const ui::Response r = widgets::allocate(ctx, widgets::text_size(size, text));
  // The colour can only be chosen after the allocation, because the hover state comes with its
  // response.
  widgets::painter().text(r.rect.min, size, p.colors[r.hovered ? widgets::theme::role::Accent : widgets::theme::role::Text], text);
  return r;
}

}  // namespace vorelle::jobs
