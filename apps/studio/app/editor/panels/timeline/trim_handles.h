#pragma once
// The trim handles of every lane's items: the outer 6 px at each end of an item wider than
// 18 px, within the part of its widget in view. A handle shows the resize cursor while hovered
// and is lit (colour 8 × 0.7) while hovered or held.

#include "app/editor/panels/timeline/drag_records.h"
#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "ui/context.h"
#include "widgets/area.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vorelle::timeline {

struct TrimmedItem {
  float left = 0, right = 0;  // the item's ends
  ui::Rect visible;           // its widget's part in view
  std::uint32_t number = 0;   // the lane's number for the item
};

// Lays out the start handle, then the end one, each hit under `id_of(edge)` with `hint` as its
// hover text (empty: none), and calls `grabbed(edge, x)` in the frame a drag starts on one, `x`
// being where the button went down.
template <class IdOf, class Grabbed>
void trim_handles(const LaneContext& lane, LaneHits& hits, const TrimmedItem& item, IdOf&& id_of, Grabbed&& grabbed,
                  std::string_view hint = {}) {
  if (!(item.right - item.left > 18)) return;
  auto& interaction = lane.ctx.interaction();
  const auto pointer = interaction.pointer();
  for (const EdgeSide edge : {EdgeSide::Start, EdgeSide::End}) {
    const bool start = edge == EdgeSide::Start;
    const float hl = start ? item.left : item.right - 6, hr = start ? item.left + 6 : item.right;
    const ui::Rect handle{{std::max(hl, item.visible.min.x), item.visible.min.y},
                          {std::min(hr, item.visible.max.x), item.visible.max.y}};
    if (!(handle.width() > 0)) continue;
    const ui::Response h = hits.interact(id_of(edge), handle, item.number);
    if (h.hovered) interaction.show_resize_cursor();
    if (!hint.empty()) widgets::hover_text(h, hint);
    if (h.hovered || h.dragging || h.drag_started) lane.painter.fill_rect(handle, 2, ui::scaled(lane.palette.colors[8], 0.7f));
    if (h.drag_started && pointer) grabbed(edge, pointer->x - h.drag_delta.x);
  }
}

}  // namespace vorelle::timeline
