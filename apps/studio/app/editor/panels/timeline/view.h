#pragma once
// The timeline's view over the axis: the first fit, the wheel's zoom around the pointer and its
// sideways scroll, the scroll limits, following the playhead, and the ruler's steps and labels.

#include "app/editor/panels/timeline/timeline_state.h"

#include <optional>
#include <string>

namespace vorelle::timeline {

inline constexpr float kMinPxPerS = 5, kMaxPxPerS = 400;

// (width - 24) / total display seconds, at most 400 (a long timeline may need less than 5);
// none when that is not a positive number.
std::optional<float> fit_px_per_s(float width, double total_display_ms);
// How far out the view zooms: 5, or less where the whole timeline needs less to fit the width.
float least_px_per_s(float width, double total_display_ms);

// The frame's wheel: `scroll` in points (y up the wheel), the toolkit's pinch zoom factor, and
// the pointer's x when it is known. Shift turns the vertical wheel sideways; without Shift a
// mostly vertical wheel zooms and keeps the time under the pointer in place.
struct Wheel {
  float dx = 0, dy = 0;
  float zoom = 1;
  bool shift = false;
  std::optional<float> pointer_x;
};
// The zoom stays within state.least_px_per_s .. 400.
void apply_wheel(TimelineState& state, const Wheel& wheel, float left);

// 0 to max(0, total display seconds * px_per_s + 24 - width).
float max_scroll(float px_per_s, double total_display_ms, float width);

// The ruler's step: the first of 0.1 .. 600 s that is at least 70 px wide, else 600.
double ruler_step_s(float px_per_s);
// "1:15" for whole seconds, "0:02.5" otherwise.
std::string ruler_label(double seconds);

// While playing and following: the scroll that puts the playhead a fifth of the width from the
// left edge, when it has left [left, right - 40]; none otherwise.
std::optional<float> follow_scroll(float playhead_x, float left, float right, double playhead_display_ms,
                                   float px_per_s);

// The lanes' vertical places below the timeline's top (y0 = 0).
struct LaneLayout {
  float ruler = 0, chapters = 28, clips = 58;
  std::optional<float> audio, layers, masks, zooms;
  float audio_height = 0, layers_height = 0;
  // Where a zoom lane would start when there is none (the double-click area below the lanes).
  float below_lanes = 126;
  float content_height = 126;
};
LaneLayout lay_out_lanes(std::optional<std::uint32_t> audio_rows, std::uint32_t layer_lanes, bool masks,
                         bool zooms);

}  // namespace vorelle::timeline
