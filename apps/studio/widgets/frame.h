#pragma once
// A framed box around contents laid out by a closure: fill, border, corner radius and inner
// margins, painted behind the contents; the box is as high as what the closure laid out.

#include "ui/painter.h"

#include <functional>

namespace vorelle::widgets {

struct Margins {
  float left = 0, right = 0, top = 0, bottom = 0;
};

struct FrameStyle {
  ui::Rgba fill;
  ui::Rgba border;
  float border_width = 1;
  float radius = 4;
  Margins inner;
};

// `contents` gets the inner width and lays out from the inner top-left corner. Returns the
// frame's rectangle.
ui::Rect framed(const FrameStyle& style, const std::function<void(float inner_width)>& contents);

}  // namespace vorelle::widgets
