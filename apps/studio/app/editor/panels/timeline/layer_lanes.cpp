/*
 * Draws the layer lanes and turns pointer input on them into seeks, selection, the menu and drags.
 * A frame first applies the running drag, then fetches the placed rows, then lets `draw_lane` ask
 * for items by a number that runs through all rows. Clicks on rows and items write to the same
 * `seek`, where a later write replaces an earlier one, and the caller applies it. A drag begun on
 * an item is only stored in the state; the next `draw` carries it on.
 */
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/layer_lanes.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "app/editor/panels/timeline/trim_handles.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::timeline {
namespace {

// The pitch leaves a 4 px gap between rows: with `top` at 100 the first row covers 100 to 140 and
// the second starts at 144.
constexpr float kRowPitch = 44, kRowHeight = 40;

// Places the rows again only when the session's generation differs from the one they were made
// for. The reference points into the state and holds until the next placement; the project must
// have a scene.
const LayerPlacement& layer_rows(timeline::TimelineState& st, const editor::EditorView& ed) {
  const std::uint64_t generation = ed.session.generation;
  if (!st.layers || st.layers->generation != generation)
    st.layers = place_layers(ed.project().scenes.front(), ed.session.segments, generation);
  return *st.layers;
}

// The two constants differ and neither is zero, so an item and its two handles have three distinct
// ids, the same in every frame.
std::uint32_t handle_id(std::uint32_t item_id, bool start) { return item_id ^ (start ? 0x4C53u : 0x4C45u); }

}  // namespace

void LayerLanes::paint_item(const editor::EditorView& ed, const PlacedLayerRow& row, const PlacedLayerItem& item,
                            ui::Rect body, float mid, float vis_l, float vis_r) {
  const ui::Rgba text_color = palette.colors[5];
  ui::Rgba base = palette.colors[item.text ? 19 : 20];
  // Fill and outline are both derived from `base`, so dimming it here dims the whole body of a
  // hidden row's item, while icon and label keep their colour.
  if (row.hidden) base = ui::scaled(base, 0.4f);
  const bool selected = ed.document.selection.layer_item() == item.clip.id;
  painter.fill_rect(body, 2, ui::scaled(base, selected ? 0.42f : 0.26f));
  painter.stroke_rect(body, 2, selected ? base : ui::scaled(base, 0.75f), selected ? 2.0f : 1.0f,
                      ui::StrokeAt::Inside);
  // Icon and label hang on the visible left edge, so they stay readable while the item's start is
  // scrolled out. They take 34 px together with the margins, which at 41 px leaves 7 px for the
  // label.
  if (vis_r - vis_l > 40 && painter.paints()) {
    widgets::paint_icon(painter, {{vis_l + 7, mid - 7}, {vis_l + 21, mid + 7}},
                        item.text ? widgets::Icon::Text : widgets::Icon::Image, text_color);
    paint_item_label(painter, {vis_l + 28, vis_r - 6, mid}, 12, text_color, item.label);
  }
}

void LayerLanes::item_clicks(const editor::EditorView& ed, timeline::TimelineState& st, const PlacedLayerItem& item,
                             const ui::Response& r, std::optional<double>& seek) {
  if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const std::string& id = item.clip.id;
  const double t = timeline::time_at_x(view, axis, pointer->x);
  if (r.clicked || r.secondary_clicked || r.drag_started) ed.actions.select_layer_item(id);
  if (r.clicked) seek = t;
  if (r.secondary_clicked) {
    st.menu_time_ms = t;
    ctx.context_menu().open({"layer", id, t}, *pointer);
  }
  // Taking the travel back out of the pointer gives the time where the press began. For an item
  // starting at 2000 ms and pressed at 2300 ms the grab offset is 300 ms, which keeps the grabbed
  // spot under the pointer.
  if (r.drag_started)
    begin_layer_drag(ed, st.layer_drag, item.clip, LayerDragMode::Move,
                     timeline::time_at_x(view, axis, pointer->x - r.drag_delta.x) - item.start_ms);
}

void LayerLanes::draw_row(const PlacedLayerRow& row, float y, std::optional<double>& seek) {
  const ui::Rect lane{{rect.min.x + 1.5f, y}, {rect.max.x - 1.5f, y + kRowHeight}};
  painter.fill_rect(lane, 10, palette.colors[21]);
  painter.stroke_rect(lane, 10, palette.colors[4], 1, ui::StrokeAt::Inside);
  auto& interaction = ctx.interaction();
  // Clicks count over the full width of the row, though the painted lane is inset by 1.5 px on
  // both sides.
  const ui::Response lane_r =
      interaction.interact(widgets::id_from("layer-lane", row.track_id) ^ base_id, {{rect.min.x, y}, {rect.max.x, y + kRowHeight}});
  if (const auto pointer = interaction.pointer(); lane_r.clicked && pointer) seek = timeline::time_at_x(view, axis, pointer->x);
}

void LayerLanes::draw(const editor::EditorView& ed, timeline::TimelineState& st, float top, std::optional<double>& seek) {
  const auto pointer = ctx.interaction().pointer();
  const auto time_at = [&](float x) { return timeline::time_at_x(view, axis, x); };
  // A running drag moves first, so this frame shows the item where the pointer put it.
  if (apply_layer_drag(ed, st.layer_drag, ImGui::GetIO().MouseDown[0], pointer ? std::optional(time_at(pointer->x)) : std::nullopt))
    ctx.request_repaint();

  // Fetched after the drag has been applied: if that raised the generation, the rows are placed
  // anew for this very frame.
  const LayerPlacement& rows = layer_rows(st, ed);
  const double in_view_from = time_at(rect.min.x - 2), in_view_to = time_at(rect.max.x + 2);
  timeline::LaneHits hits(ctx.interaction(), st, widgets::id_from("layer", "lane") ^ base_id);
  // `number` counts the items of all rows in order: the lanes' own number for the item.
  const auto lay_out = [&](const PlacedLayerRow& row, float y, const PlacedLayerItem& item, std::uint32_t number) {
    if (item.end_ms < in_view_from || item.start_ms > in_view_to) return;
    const float x0 = timeline::x_of_time(view, axis, item.start_ms), x1 = timeline::x_of_time(view, axis, item.end_ms);
    // The inset leaves a gap between neighbours. A very short item still gets a body 2.5 px wide:
    // at 3 px between `x0` and `x1` the inset alone would leave nothing.
    const float left = x0 + 1.5f, right = std::max(x1 - 1.5f, x0 + 4), body_top = y + 3, body_bottom = y + 37;
    const float vis_l = std::max(left, rect.min.x), vis_r = std::min(right, rect.max.x);
    if (!(vis_r - vis_l > 0)) return;
    paint_item(ed, row, item, {{left, body_top}, {right, body_bottom}}, y + 20, vis_l, vis_r);

    const std::uint32_t item_id = widgets::id_from("layer-clip", item.clip.id) ^ base_id;
    // Clipped to the visible part, so an item takes no pointer input outside the lanes' rectangle.
    const ui::Rect hit{{vis_l, std::max(body_top, rect.min.y)}, {vis_r, std::min(body_bottom, rect.max.y)}};
    item_clicks(ed, st, item, hits.interact(item_id, hit, number), seek);
    trim_handles(
        *this, hits, {left, right, hit, number}, [&](EdgeSide edge) { return handle_id(item_id, edge == EdgeSide::Start); },
        [&](EdgeSide edge, float) {
          ed.actions.select_layer_item(item.clip.id);
          begin_layer_drag(ed, st.layer_drag, item.clip,
                           edge == EdgeSide::Start ? LayerDragMode::TrimStart : LayerDragMode::TrimEnd, 0);
        });
  };

  // Each row's lane is drawn just before its first item, so rows and items keep their order.
  const auto row_y = [&](std::size_t i) { return top + kRowPitch * static_cast<float>(i); };
  std::size_t rows_drawn = 0;
  std::uint32_t first = 0;  // the number of the first item of the row drawn last
  std::uint32_t items = 0;  // the items of the rows drawn so far
  // Draws the rows up to the one holding item `number`; false past the last item.
  const auto draw_rows_through = [&](std::uint32_t number) {
    // Needs numbers in rising order, since a row passed cannot be returned to and `number - first`
    // would wrap. With rows of 2, 0 and 3 items, number 2 draws the empty second row on the way
    // and stops at the third with `first` 2 and `items` 5, so it is that row's item 0.
    while (number >= items && rows_drawn < rows.rows.size()) {
      draw_row(rows.rows[rows_drawn], row_y(rows_drawn), seek);
      first = items;
      items += static_cast<std::uint32_t>(rows.rows[rows_drawn++].items.size());
    }
    return number < items;
  };
  // Counts the items out of view too, because their numbers must match the walk through the rows;
  // `lay_out` drops them later.
  std::uint32_t count = 0;
  for (const PlacedLayerRow& row : rows.rows) count += static_cast<std::uint32_t>(row.items.size());
  timeline::draw_lane(
      hits, {count},
      [&](std::uint32_t number) {
        if (!draw_rows_through(number)) return;
        const PlacedLayerRow& row = rows.rows[rows_drawn - 1];
        lay_out(row, row_y(rows_drawn - 1), row.items[number - first], number);
      },
      [&] {
        // Rows beyond the last one reached, such as empty rows at the end, still need their lane
        // and its click.
        for (; rows_drawn < rows.rows.size(); ++rows_drawn) draw_row(rows.rows[rows_drawn], row_y(rows_drawn), seek);
      });
  // Covers a drag begun in this frame as well, whose first movement waits for the next `draw`.
  if (st.layer_drag && ImGui::GetIO().MouseDown[0]) ctx.request_repaint();
}

}  // namespace vorelle::timeline
