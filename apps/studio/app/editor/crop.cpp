/*
 * Limits, drags and paints the crop rectangle. Clamping and dragging work in fractions of the
 * recording, painting in the coordinates of the rectangle it is given.
 */
#include "app/editor/crop.h"

#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::editor {

Crop clamp_crop(Crop c) {
  // Sizes are limited first because the position's range depends on them: w 2 with x 0.5 becomes w
  // 1 and x 0.
  c.w = std::clamp(c.w, 0.05, 1.0);
  c.h = std::clamp(c.h, 0.05, 1.0);
  c.x = std::clamp(c.x, 0.0, 1.0 - c.w);
  c.y = std::clamp(c.y, 0.0, 1.0 - c.h);
  return c;
}

namespace {
// One axis of an edge drag: `pos`, `size` move as the edge `edge` moves by `d`.
void drag_axis(std::int8_t edge, double& pos, double& size, double d) {
  // The opposite edge stays put. From pos 0.2 and size 0.5, a far drag of 0.6 stops at 1 and gives
  // size 0.8; a near drag cannot pass 0.65.
  if (edge == 1) {
    const double far = std::clamp(pos + size + d, pos + 0.05, 1.0);
    size = far - pos;
  } else if (edge == -1) {
    const double far = pos + size;
    const double near = std::clamp(pos + d, 0.0, far - 0.05);
    size = far - near;
    pos = near;
  }
}
}  // namespace

Crop drag_crop(std::int8_t hx, std::int8_t vy, Crop c, double dx, double dy) {
  // A move changes only the position, so at a border the rectangle stops instead of shrinking.
  if (hx == 0 && vy == 0) return clamp_crop({c.x + dx, c.y + dy, c.w, c.h});
  drag_axis(hx, c.x, c.w, dx);
  drag_axis(vy, c.y, c.h, dy);
  return c;
}

void paint_crop_frame(ImDrawList* dl, ui::Rect r, std::uint32_t color, bool thirds) {
  const widgets::theme::Rgba text = widgets::theme::ACTIVE_PALETTE.color(widgets::theme::role::Text);
  // Adding 0.5 before the cut to a whole number rounds: 100 becomes 35.
  auto faded = [](std::uint8_t c) { return std::uint8_t(std::clamp(c * 0.35 + 0.5, 0.0, 255.0)); };
  if (thirds) {
    const std::uint32_t line = widgets::theme::pack({faded(text.r), faded(text.g), faded(text.b), faded(text.a)});
    for (int i = 1; i <= 2; ++i) {
      const float x = r.min.x + r.width() * i / 3, y = r.min.y + r.height() * i / 3;
      dl->AddLine(ImVec2(x, r.min.y), ImVec2(x, r.max.y), line, 1);
      dl->AddLine(ImVec2(r.min.x, y), ImVec2(r.max.x, y), line, 1);
    }
  }
  dl->AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), color, 0, 0, 1.5f);
  const std::uint32_t fill = widgets::theme::pack(text);
  const float xs[] = {r.min.x, r.center().x, r.max.x}, ys[] = {r.min.y, r.center().y, r.max.y};
  for (float x : xs)
    for (float y : ys) {
      // Skipping the centre of the three by three grid leaves eight handles, at the corners and
      // the edge middles.
      if (x == r.center().x && y == r.center().y) continue;
      dl->AddRectFilled(ImVec2(x - 4.5f, y - 4.5f), ImVec2(x + 4.5f, y + 4.5f), fill, 2);
      dl->AddRect(ImVec2(x - 4.5f, y - 4.5f), ImVec2(x + 4.5f, y + 4.5f), color, 2, 0, 1);
    }
}

}  // namespace vorelle::editor
