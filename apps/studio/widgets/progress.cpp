/*
 * Draws a progress bar and a group heading, each reserving its space in the layout before painting
 * into it.
 */
#include "widgets/progress.h"

#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

void progress_bar(ui::Context& ctx, float fraction) {
  const float width = ImGui::GetContentRegionAvail().x;
  const ui::Response r = allocate(ctx, {width, 6});
  const widgets::theme::Palette p = palette();
  painter().fill_rect(r.rect, 2, p.colors[role::HoverBg]);
  // NaN is caught first because clamp would let it through. A width of 200 with fraction 0.25
  // fills 50; at 0 no accent is drawn.
  const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  if (f > 0) painter().fill_rect({r.rect.min, {r.rect.min.x + width * f, r.rect.max.y}}, 2, p.colors[role::Accent]);
}

void subheading(ui::Context& ctx, std::string_view text) {
  const ui::Response r = allocate(ctx, text_size(13, text));
  painter().text(r.rect.min, 13, palette().colors[role::Text], text);
  space(4);
}

}  // namespace vorelle::widgets
