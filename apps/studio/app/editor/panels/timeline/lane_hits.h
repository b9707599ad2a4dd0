#pragma once
// One lane's item widgets, hit-tested against what the lanes' kept paint keeps. A frame that
// paints the lanes lays out every item in view and keeps their hits; a frame that appends the
// kept paint shows that same layout, so it lays out only the items under the pointer or the
// held button and lets the kept hits stand for the others: an idle frame costs the same for
// any number of items, and the hover, clicks and drags are those of a painted frame.

#include "ui/interact.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorelle::ui {
class HitIndex;
}

namespace vorelle::timeline {

struct TimelineState;

class LaneHits {
 public:
  // `lane` names the lane among the timeline's lanes.
  LaneHits(ui::Interaction& in, TimelineState& st, std::uint32_t lane);

  // The frame appends the kept paint: lay out only items(), ascending.
  bool kept() const { return kept_frame_; }
  const std::vector<std::uint32_t>& items() const { return items_; }

  // The response of a widget of the item `item` (the lane's own number for it).
  ui::Response interact(std::uint32_t id, ui::Rect rect, std::uint32_t item);
  // After the lane's last item: its kept hits take their place in the drawing order.
  void done();

 private:
  ui::Interaction& in_;
  std::shared_ptr<ui::HitIndex> index_;  // none: the lanes keep no paint, each widget interacts
  std::vector<std::uint32_t> items_;
  bool kept_frame_ = false;
};

}  // namespace vorelle::timeline
