#pragma once
// The video clip lane: the scene's slices in order as clips and title cards, the attached
// recorded audio's waveform, transition badges, cut markers, and the clicks, scrubs, menus and
// edge trims of the clips. Only the segments in view are laid out.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"

#include <optional>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

struct ClipLane : LaneContext {
  void draw(const editor::EditorView& ed, TimelineState& st, std::optional<double>& seek);
};

// "12s  ⏱ 2×": the output length ("{:.1}s" under 10 s, "{:.0}s" from 10 s) and the speed.
std::string clip_label(double output_ms, double time_scale);

// The first segment that reaches past display time `display_ms`.
std::size_t first_segment_after(const Axis& axis, double display_ms);

}  // namespace vorelle::timeline
