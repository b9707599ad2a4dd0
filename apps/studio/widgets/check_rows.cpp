#include "widgets/check_rows.h"

#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

ui::Vec2 check_row_size(float label_width) { return {label_width + 44, 24}; }
ui::Vec2 toggle_chip_size(ui::Vec2 label_size) { return {label_size.x + 24, std::max(label_size.y, 16.0f) + 4}; }

ui::Response check_row(ui::Context& ctx, bool selected, std::string_view label) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  ui::Painter& pt = painter();
  const ui::Vec2 ts = pt.measure_text(14, label);
  const ui::Response r = allocate(ctx, check_row_size(ts.x), id_from("check-row", label));
  const float mid = r.rect.center().y;
  if (enabled && r.hovered) pt.fill_rect(r.rect, 2, p.colors[role::Raised]);
  if (selected)
    paint_icon(pt, {{r.rect.min.x + 15 - 6, mid - 6}, {r.rect.min.x + 15 + 6, mid + 6}}, Icon::Check,
               p.colors[enabled ? role::Accent : role::FaintText]);
  if (!label.empty())
    pt.text({r.rect.min.x + 30, mid - ts.y / 2}, 14, p.colors[enabled ? role::Text : role::FaintText], label);
  return r;
}

ui::Response toggle_chip(ui::Context& ctx, bool& value, std::string_view label, LabelWrap wrap, float font_size) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  ui::Painter& pt = painter();
  const float size = font_size > 0 ? font_size : ImGui::GetFontSize();
  const float wrap_width = std::max(ImGui::GetContentRegionAvail().x - 24, 1.0f);
  std::string shown(label);
  float text_wrap = wrap_width;
  if (wrap == LabelWrap::Truncate) {
    shown = fit_label(label, wrap_width, [&](std::string_view s) { return pt.measure_text(size, s).x; }).text;
    text_wrap = 0;
  }
  const ui::Vec2 ts = pt.measure_text(size, shown, text_wrap);
  ui::Response r = allocate(ctx, toggle_chip_size(ts), id_from("toggle-chip", label));
  if (r.clicked) {
    value = !value;
    r.changed = true;
  }
  const ui::Vec2 dot{r.rect.min.x + 8, r.rect.min.y + 2 + std::min(ts.y, 20.0f) / 2};
  const bool hot = r.hovered && enabled;
  if (value)
    pt.fill_circle(dot, 8, p.colors[hot ? role::AccentHover : role::Accent]);
  else
    pt.stroke_circle(dot, 7.25f, p.colors[hot ? role::MutedText : role::FaintText], 1.5f);
  pt.text({r.rect.min.x + 24, r.rect.min.y + 2}, size, p.colors[role::Text], shown, std::nullopt, text_wrap);
  return r;
}

}  // namespace vorelle::widgets
