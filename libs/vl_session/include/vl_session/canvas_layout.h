#pragma once
// Where the screen sits in the output canvas over the recording: one canvas layout (the zoom
// camera's, in canvas units) for each stretch with its own crop.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vl_engine/camera/canvas_layout.h"
#include "vl_project/config.h"
#include "vl_project/value_records.h"

namespace vl_session {

// One stretch of the recording with its own crop; the entry in force at a source time is the
// last one whose start is not after it.
struct CanvasLayoutEntry {
  vl_project::Rect crop01;  // fractions of the source frame
  double start_ms = 0;      // source time
  vl_engine::camera::CanvasLayout layout;
  friend bool operator==(const CanvasLayoutEntry&, const CanvasLayoutEntry&) = default;
};

// From `time_ms` of the recording on, the recorded area is `rect01` of the video frame.
struct BoundsChange {
  vl_project::Rect rect01;
  double time_ms = 0;
  friend bool operator==(const BoundsChange&, const BoundsChange&) = default;
};

// The bounds rectangle in force at recording time `t`: the last change at or before it, else
// the first change, else the whole frame.
vl_project::Rect bounds_at(const std::vector<BoundsChange>& changes, double t);

// The entry in force at recording time `t`: the last (scanning from the end) starting at or
// before it, else the first.
std::size_t entry_index_at(std::span<const CanvasLayoutEntry> entries, double t);

// One entry per bounds change, in list order (one for the whole frame without changes), each
// with the bounds narrowed by the crop, on a canvas whose width is fixed by the bounds at 0.
std::vector<CanvasLayoutEntry> layout_canvas(const vl_project::Config& config, std::uint32_t video_width,
                                             std::uint32_t video_height, const std::vector<BoundsChange>& changes);

// A width matching the content's shape at `height`: even, at least 2.
std::uint32_t preview_width_for(std::uint32_t video_width, std::uint32_t video_height,
                                const vl_project::Rect& bounds, std::uint32_t height);

}  // namespace vl_session
