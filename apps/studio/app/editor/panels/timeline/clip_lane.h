#pragma once
// The video clip lane: the scene's slices in order as clips and title cards, the attached
// recorded audio's waveform, transition badges, cut markers, and the clicks, scrubs, menus and
// edge trims of the clips. Only the segments in view are laid out.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/interact.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

struct ClipLane : LaneContext {
  void draw(const editor::EditorView& ed, TimelineState& st, std::optional<double>& seek);

 private:
  // The recorded audio's waveform under the clips while the audio is attached.
  struct Wave {
    std::optional<float> gain;  // none: the audio is detached
    std::shared_ptr<const std::vector<float>> peaks;
    double length_ms = 0;
    bool shows = false;  // audible, and its peaks are in
  };
  // Where a segment lies: its ends, the part in view, and the bodies' top and bottom.
  struct Place {
    float xs, xe, vis_l, vis_r, top, bottom;
  };
  Wave attached_wave(const editor::EditorView& ed, TimelineState& st);
  void paint_card(const vl_engine::TimelineSegment& seg, const Place& at);
  // Dividers, the waveform and the length and speed label.
  void paint_recorded(const vl_engine::TimelineSegment& seg, const Place& at, const Wave& wave);
  // The transition badge and the cut marker at the segment's start.
  void paint_marks(const editor::EditorView& ed, const vl_engine::TimelineSegment& seg, const Place& at);
  // Select and seek, scrub, the menu.
  void clip_clicks(const editor::EditorView& ed, TimelineState& st, const vl_engine::TimelineSegment& seg,
                   const ui::Response& r, std::optional<double>& seek);
};

// "12s  ⏱ 2×": the output length ("{:.1}s" under 10 s, "{:.0}s" from 10 s) and the speed.
std::string clip_label(double output_ms, double time_scale);

// The first segment that reaches past display time `display_ms`.
std::size_t first_segment_after(const Axis& axis, double display_ms);

}  // namespace vorelle::timeline
