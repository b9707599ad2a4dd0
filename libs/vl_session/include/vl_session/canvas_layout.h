#pragma once
// Where the screen sits in the output canvas. Canvas units: the canvas is 1000 units high and
// output aspect x 1000 wide; rectangles are x, y, width, height in those units.

#include "vl_project/value_records.h"

namespace vl_session {

struct CanvasLayout {
  vl_project::Rect canvas;          // origin 0, 0
  vl_project::Rect screen_frame;    // the area the screen may use (inside the padding)
  vl_project::Rect screen_content;  // the recording fitted into the frame
  double content_aspect = 1;        // the recording's width over height
  friend bool operator==(const CanvasLayout&, const CanvasLayout&) = default;
};

// One stretch of the recording with its own crop; the entry in force at a source time is the
// last one whose start is not after it.
struct CanvasLayoutEntry {
  vl_project::Rect crop01;  // fractions of the source frame
  double start_ms = 0;      // source time
  CanvasLayout layout;
  friend bool operator==(const CanvasLayoutEntry&, const CanvasLayoutEntry&) = default;
};

}  // namespace vl_session
