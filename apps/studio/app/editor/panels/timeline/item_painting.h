#pragma once
// What every lane draws its items with: the body that shows selection the same way in all
// lanes, and the short number text of labels.

#include "ui/painter.h"

#include <string>

namespace vorelle::timeline {

// A rounded body (radius 8): fill × 0.42 and a 2 px stroke of the colour when selected, fill
// × 0.26 and a 1 px stroke × 0.75 when not; the stroke lies inside the rectangle.
void paint_item_body(ui::Painter& painter, ui::Rect rect, ui::Rgba color, bool selected);

// Whole numbers as integers ("2", "-3"), else two decimals without trailing zeros ("1.33").
std::string format_trimmed(double v);

}  // namespace vorelle::timeline
