#pragma once
// The layer lanes of the timeline: one 40 px row per track of texts or of images and videos
// placed over the recording, each item a bar in time to select, seek on, move and trim. A frame
// maps the rows placed for the session's generation to x and draws only what is in view.

#include "app/editor/panels/timeline/lane_context.h"

#include <cstdint>
#include <optional>

namespace vorelle::editor {
struct EditorView;
}
namespace vorelle::ui {
struct Response;
}
namespace vorelle::timeline {
struct TimelineState;
struct PlacedLayerRow;
struct PlacedLayerItem;
}

namespace vorelle::timeline {

// The frame's layer lanes, rows from `top` (44 px apart). A click on a row seeks, on an item
// selects it and seeks; a right-click selects it and stores the time under the pointer in the
// state's menu time; a drag on the body moves it, on its outer 6 px trims that edge.
struct LayerLanes : timeline::LaneContext {
  void draw(const editor::EditorView& ed, timeline::TimelineState& st, float top, std::optional<double>& seek);

 private:
  // The item's body, and its icon and label where it is wide enough, centred on `mid`.
  void paint_item(const editor::EditorView& ed, const PlacedLayerRow& row, const PlacedLayerItem& item, ui::Rect body,
                  float mid, float vis_l, float vis_r);
  // Selection, seeking, the menu and the start of a move.
  void item_clicks(const editor::EditorView& ed, timeline::TimelineState& st, const PlacedLayerItem& item,
                   const ui::Response& r, std::optional<double>& seek);
  // A row's lane, a click on which seeks.
  void draw_row(const PlacedLayerRow& row, float y, std::optional<double>& seek);
};

}  // namespace vorelle::timeline
