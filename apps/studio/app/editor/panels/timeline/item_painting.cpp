/*
 * Draws the rounded body and one-line label of a timeline item and turns numbers into short label
 * text. A label is fitted by measuring candidate texts with the painter, then measured again so
 * that placing and drawing use the width of the text that remains. The functions keep no state
 * between calls.
 */
#include "app/editor/panels/timeline/item_painting.h"

#include "widgets/rows.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace vorelle::timeline {

void paint_item_body(ui::Painter& painter, ui::Rect rect, ui::Rgba color, bool selected) {
  painter.fill_rect(rect, 8, ui::scaled(color, selected ? 0.42f : 0.26f));
  painter.stroke_rect(rect, 8, selected ? color : ui::scaled(color, 0.75f), selected ? 2.0f : 1.0f,
                      ui::StrokeAt::Inside);
}

float label_room(float left, float right) { return right - left + 1.0f / 64; }

std::optional<ui::Rect> paint_item_label(ui::Painter& painter, const LabelPlace& at, float size, ui::Rgba color,
                                         std::string_view text) {
  if (!painter.paints() || text.empty()) return std::nullopt;  // the measure only places the text
  const float room = label_room(at.left, at.right);
  const widgets::FittedLabel fitted =
      widgets::fit_words(text, room, [&](std::string_view s) { return painter.measure_text(size, s).x; });
  // A shortened label is narrower than the input, and both the centring and the returned rectangle
  // need the final width.
  const ui::Vec2 m = painter.measure_text(size, fitted.text);
  // "…" alone says nothing of the item.
  if (m.x > room || (fitted.shortened && fitted.text == "\u2026")) return std::nullopt;
  const float x = at.centred ? (at.left + at.right) / 2 - m.x / 2 : at.left;
  const ui::Rect drawn{{x, at.centre_y - m.y / 2}, {x + m.x, at.centre_y + m.y / 2}};
  painter.text(drawn.min, size, color, fitted.text);
  return drawn;
}

std::string format_trimmed(double v) {
  const double nearest = std::round(v);
  // The tolerance absorbs rounding noise, so 2.0000000001 gives "2". NaN and the infinities fail
  // this test because their difference is NaN, and go on to the branches below.
  if (std::fabs(v - nearest) < 1e-9) {
    std::int64_t n = 0;
    // The bound is 2^63, one past the largest int64, and casting a double that large is undefined,
    // so such values saturate instead.
    if (nearest >= 9.2233720368547758e18) n = std::numeric_limits<std::int64_t>::max();
    else if (nearest <= -9.2233720368547758e18) n = std::numeric_limits<std::int64_t>::min();
    else n = static_cast<std::int64_t>(nearest);
    return std::to_string(n);
  }
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  // Zeros go before the point: 1.5 prints as "1.50" and becomes "1.5", while 1.999 prints as
  // "2.00", becomes "2." and then "2".
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace vorelle::timeline
