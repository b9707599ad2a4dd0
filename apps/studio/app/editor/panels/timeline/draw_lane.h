#pragma once
// The loop every lane of the timeline lays its items out with. A frame that paints the lanes
// lays out the items in order (from `first`, until one says the rest lie past the view) and
// keeps their hits; a frame that appends the kept paint lays out only the items under the
// pointer or the held button. Then the lane's kept hits take their place in the drawing order.

#include "app/editor/panels/timeline/lane_hits.h"

#include <cstdint>
#include <type_traits>

namespace vorelle::timeline {

struct LaneItems {
  std::uint32_t count = 0;  // the lane's items, numbered in drawing order
  std::uint32_t first = 0;  // the first item a painting frame may show
  // False while the frame must lay out every item, kept paint or not (a waveform still to come).
  bool kept_stand_in = true;
};

// `lay_out(item)` draws the item with its widgets' hits through `hits`; when it returns a bool,
// false ends a painting frame's loop. `after_items()` draws what the lane has past its items
// before their hits take their place.
template <class LayOut, class AfterItems>
void draw_lane(LaneHits& hits, const LaneItems& items, LayOut&& lay_out, AfterItems&& after_items) {
  if (hits.kept() && items.kept_stand_in) {
    for (const std::uint32_t item : hits.items()) lay_out(item);
  } else {
    for (std::uint32_t item = items.first; item < items.count; ++item) {
      if constexpr (std::is_same_v<decltype(lay_out(item)), bool>) {
        if (!lay_out(item)) break;
      } else {
        lay_out(item);
      }
    }
  }
  after_items();
  hits.done();
}

template <class LayOut>
void draw_lane(LaneHits& hits, const LaneItems& items, LayOut&& lay_out) {
  draw_lane(hits, items, lay_out, [] {});
}

}  // namespace vorelle::timeline
