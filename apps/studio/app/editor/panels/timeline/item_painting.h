#pragma once
// What every lane draws its items with: the body that shows selection the same way in all
// lanes, the label that keeps inside its item, and the short number text of labels.

#include "ui/painter.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::timeline {

// A rounded body (radius 8): fill × 0.42 and a 2 px stroke of the colour when selected, fill
// × 0.26 and a 1 px stroke × 0.75 when not; the stroke lies inside the rectangle.
void paint_item_body(ui::Painter& painter, ui::Rect rect, ui::Rgba color, bool selected);

// Where an item's label goes: the span of its item it may fill (the part in view), the label's
// vertical centre, and whether it is centred in the span or starts at its left end.
struct LabelPlace {
  float left = 0, right = 0, centre_y = 0;
  bool centred = false;
};

// The room between two x positions a label may fill. An item's x carries the rounding of where
// it lies (far from 0 a float keeps fewer bits of a pixel), so items of equal width differ in
// their last bits: a label within 1/64 px of its room fits, and equal rooms give equal labels.
float label_room(float left, float right);

// An item's label, in one line inside its place: whole when it fits, else cut after the last
// whole word that fits and ended with "…", and not drawn when not even "…" with a part of its
// first word fits. The rectangle of the text drawn, none when it is not.
std::optional<ui::Rect> paint_item_label(ui::Painter& painter, const LabelPlace& at, float size, ui::Rgba color,
                                         std::string_view text);

// Whole numbers as integers ("2", "-3"), else two decimals without trailing zeros ("1.33").
std::string format_trimmed(double v);

}  // namespace vorelle::timeline
