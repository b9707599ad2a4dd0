#include "app/editor/panels/timeline/lane_hits.h"

#include "app/editor/panels/timeline/lanes_paint.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/hit_index.h"

#include <algorithm>

namespace vorelle::timeline {

LaneHits::LaneHits(ui::Interaction& in, TimelineState& st, std::uint32_t lane) : in_(in) {
  if (!st.lanes_paint) return;
  LanesPaint& paint = *st.lanes_paint;
  auto it = std::find_if(paint.lane_hits.begin(), paint.lane_hits.end(),
                         [&](const KeptLaneHits& k) { return k.lane == lane; });
  if (it == paint.lane_hits.end()) it = paint.lane_hits.insert(it, KeptLaneHits{lane, nullptr, 0});
  // Kept hits serve only the layout of the painted frame the kept span shows.
  if (paint.replaying && it->hits && it->painted_in == paint.painted) {
    kept_frame_ = true;
    index_ = it->hits;
    index_->items_at(in.pointer(), in.active_id(), items_);
    return;
  }
  // The interaction lets go of the last frame's index when the frame begins; one still held
  // elsewhere is left alone.
  if (!it->hits || it->hits.use_count() > 1) it->hits = std::make_shared<ui::HitIndex>();
  it->hits->clear();
  it->painted_in = paint.painted;
  index_ = it->hits;
}

ui::Response LaneHits::interact(std::uint32_t id, ui::Rect rect, std::uint32_t item) {
  if (!index_) return in_.interact(id, rect);
  if (!kept_frame_) index_->add(id, rect, item);
  return in_.respond(id, rect);
}

void LaneHits::done() {
  if (!index_) return;
  if (!kept_frame_) index_->seal();
  in_.keep_hits(index_);
}

}  // namespace vorelle::timeline
