#include "app/screens/recorder/area_select.h"

#include "app/screens/recorder/overlay_paint.h"
#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::recorder::area_select {
namespace overlay = recorder::overlay;

std::string size_text(float w, float h) {
  return std::to_string(overlay::rounded(w)) + " \u00D7 " + std::to_string(overlay::rounded(h));
}

ui::Rect spanned(ui::Vec2 a, ui::Vec2 b, ui::Rect bounds) {
  return {{std::max(std::min(a.x, b.x), bounds.min.x), std::max(std::min(a.y, b.y), bounds.min.y)},
          {std::min(std::max(a.x, b.x), bounds.max.x), std::min(std::max(a.y, b.y), bounds.max.y)}};
}

void show(ui::Context& ctx, ui::Rect rect, std::optional<ui::Vec2>& anchor, std::optional<ui::Rect>& selection,
          const std::optional<ui::Texture>& backdrop, ui::Rect a, std::optional<ui::Vec2> origin, AreaOutcome& out) {
  const ui::Response r = widgets::sense(ctx, a, widgets::id_from("area-select", "drag"));
  overlay::backdrop(backdrop, a);
  ui::Painter& p = widgets::painter();
  if (selection) {
    const ui::Rect s = *selection;
    overlay::dim_around(p, a, s);
    // Outside the edge: a 2-point stroke centred 1 point out.
    p.stroke_rect({{s.min.x - 1, s.min.y - 1}, {s.max.x + 1, s.max.y + 1}}, 0, ui::kOpaqueWhite, 2);
    overlay::pill(p, {s.center().x, s.max.y + 22}, {120, 26}, 7, 13, size_text(s.width(), s.height()));
  } else {
    p.fill_rect(a, 0, overlay::kDim);
    overlay::pill(p, {a.center().x, a.min.y + 60}, {420, 40}, 10, 14,
                  "Drag to select the area to record \u00B7 Esc to cancel");
  }
  // The pointer of the interaction, known while the button is held on the overlay and in the
  // frame it is let go (a last move and the release may arrive together).
  const std::optional<ui::Vec2> pointer = ctx.interaction().pointer();
  const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
  const bool held = (r.dragging || r.drag_started) && pointer;
  // The drag is anchored where the button went down, not where it crossed the drag threshold.
  if (held && r.drag_started) anchor = ui::Vec2{pointer->x - r.drag_delta.x, pointer->y - r.drag_delta.y};
  if ((held || released) && anchor && pointer) selection = spanned(*anchor, *pointer, a);
  if (anchor && released) {
    if (selection && selection->width() >= kSmallest && selection->height() >= kSmallest) {
      const ui::Vec2 o = origin.value_or(rect.min);
      const ui::Vec2 min{selection->min.x - a.min.x + o.x, selection->min.y - a.min.y + o.y};
      out = outcome::Selected{{min, {min.x + selection->width(), min.y + selection->height()}}};
    } else {
      selection.reset();
      anchor.reset();
    }
  }
  if (ctx.consume_key(ui::key::Escape)) out = outcome::Cancelled{};
  ctx.request_repaint();
}

}  // namespace vorelle::recorder::area_select
