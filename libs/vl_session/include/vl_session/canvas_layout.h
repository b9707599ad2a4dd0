#pragma once
// Where the screen recording sits on the output canvas. The canvas is 1000 units high and the
// output aspect x 1000 wide; the frame builder scales it to pixels by out_h / 1000.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vl_project/config.h"
#include "vl_project/value_records.h"

namespace vl_session {

// From `time_ms` of the recording on, the recorded area is `rect01` of the video frame.
struct BoundsChange {
  vl_project::Rect rect01;
  double time_ms = 0;
  friend bool operator==(const BoundsChange&, const BoundsChange&) = default;
};

struct CanvasSize {
  double x = 0, y = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// The screen's place on the canvas from `start_ms` (recording time) on.
struct ScreenPlacement {
  vl_project::Rect source_rect;  // fractions of the video: the bounds narrowed by the crop
  double start_ms = 0;
  vl_project::Rect canvas;       // 0, 0, W, 1000
  CanvasSize padding;            // both axes equal
  CanvasSize box_size;           // the canvas less twice the padding
  vl_project::Rect screen_rect;  // canvas units; overflows the box when covering
  double content_aspect = 16.0 / 9.0;
  friend bool operator==(const ScreenPlacement&, const ScreenPlacement&) = default;
};

struct CanvasLayout {
  vl_project::Rect canvas;
  CanvasSize padding;
  CanvasSize box_size;
  vl_project::Rect screen_rect;
  double content_aspect = 16.0 / 9.0;
  std::vector<ScreenPlacement> placements;  // never empty, the first from 0
  friend bool operator==(const CanvasLayout&, const CanvasLayout&) = default;
};

// The bounds rectangle in force at recording time `t`: the last change at or before it, else
// the first change, else the whole frame.
vl_project::Rect bounds_at(const std::vector<BoundsChange>& changes, double t);

// The placement in force at recording time `t`: the last (scanning from the end) starting at or
// before it, else the first.
std::size_t placement_index_at(const std::vector<ScreenPlacement>& placements, double t);

// The pure computation behind EditSession::canvas_layout: the video's size in pixels and its
// bounds changes, laid out with the output and crop settings.
CanvasLayout layout_canvas(const vl_project::Config& config, std::uint32_t video_width,
                           std::uint32_t video_height, const std::vector<BoundsChange>& changes);

// A width matching the content's shape at `height`: even, at least 2.
std::uint32_t preview_width_for(std::uint32_t video_width, std::uint32_t video_height,
                                const vl_project::Rect& bounds, std::uint32_t height);

}  // namespace vl_session
