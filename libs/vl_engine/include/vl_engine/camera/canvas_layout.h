#pragma once
// Where the screen sits in the output canvas. Canvas units: the canvas is 1000 units high and
// output aspect x 1000 wide; rectangles are x, y, width, height in those units. The frame
// builder turns them into output pixels by multiplying with out_h / 1000.

#include "vl_core/geometry.h"

namespace vl_engine::camera {

struct CanvasLayout {
  vl::Rect canvas;          // origin 0, 0
  vl::Rect screen_frame;    // the area the screen may use (inside the padding)
  vl::Rect screen_content;  // the recording fitted into the frame, unzoomed
  double content_aspect = 1;  // the recording's width over height
  friend bool operator==(const CanvasLayout&, const CanvasLayout&) = default;
};

}  // namespace vl_engine::camera
