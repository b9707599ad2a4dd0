#pragma once
// The busy or progress ring over a tile while something for it is fetched: a scrim over the
// tile, a faint track circle and an accent arc, either turning (amount unknown) or filling
// clockwise from the top with the percentage under it. It only paints and asks for the next
// frame, so that it keeps turning.

#include "ui/context.h"
#include "ui/painter.h"

namespace vorelle::sidebar {

enum class RingMode : std::uint8_t { Spinning, Fraction };

// min(width, height) × 0.18, within 10 and 22.
float progress_ring_radius(ui::Rect tile);
// The arc as an open line: its first point's angle (radians, 0 at the right, clockwise on
// screen) and its sweep. `now` is the toolkit's time in seconds.
struct RingArc {
  float start = 0, sweep = 0;
};
RingArc progress_ring_arc(RingMode mode, float fraction, double now);
// "46%" for 0.456.
std::string progress_ring_label(float fraction);

void progress_ring(ui::Context& ctx, ui::Rect tile, RingMode mode, float fraction);

}  // namespace vorelle::sidebar
