#pragma once
// The crop rectangle of the recording: its limits, its edge drags and its frame.

#include "ui/interact.h"

#include <cstdint>

struct ImDrawList;

namespace vorelle::editor {

// A crop rectangle as fractions of the recording: 0.05 <= w, h <= 1, 0 <= x <= 1 - w,
// 0 <= y <= 1 - h.
struct Crop {
  double x = 0, y = 0, w = 1, h = 1;
  friend bool operator==(const Crop&, const Crop&) = default;
};
Crop clamp_crop(Crop c);
// `hx`, `vy`: the edge dragged per axis (1 far, -1 near, 0 none; both 0 moves the whole).
Crop drag_crop(std::int8_t hx, std::int8_t vy, Crop c, double dx, double dy);
void paint_crop_frame(ImDrawList* painter, ui::Rect rect, std::uint32_t color, bool thirds);

}  // namespace vorelle::editor
