#include "app/editor/panels/timeline/layer_lanes.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::timeline {
namespace {

constexpr float kRowPitch = 44, kRowHeight = 40;

const LayerPlacement& layer_rows(timeline::TimelineState& st, const editor::EditorView& ed) {
  const std::uint64_t generation = ed.session.generation;
  if (!st.layers || st.layers->generation != generation)
    st.layers = place_layers(ed.project().scenes.front(), ed.session.segments, generation);
  return *st.layers;
}

std::uint32_t handle_id(std::uint32_t item_id, bool start) { return item_id ^ (start ? 0x4C53u : 0x4C45u); }

}  // namespace

void LayerLanes::draw(const editor::EditorView& ed, timeline::TimelineState& st, float top, std::optional<double>& seek) {
  auto& interaction = ctx.interaction();
  const auto pointer = interaction.pointer();
  const auto time_at = [&](float x) { return timeline::time_at_x(view, axis, x); };
  // A running drag moves first, so this frame shows the item where the pointer put it.
  if (apply_layer_drag(ed, st.layer_drag, ImGui::GetIO().MouseDown[0], pointer ? std::optional(time_at(pointer->x)) : std::nullopt))
    ctx.request_repaint();

  const LayerPlacement& rows = layer_rows(st, ed);
  const ui::Rgba handle_color = ui::scaled(palette.colors[8], 0.7f);
  const ui::Rgba text_color = palette.colors[5];
  const double in_view_from = time_at(rect.min.x - 2), in_view_to = time_at(rect.max.x + 2);
  timeline::LaneHits hits(interaction, st, widgets::id_from("layer", "lane") ^ base_id);
  // `number` counts the items of all rows in order: the lanes' own number for the item.
  const auto lay_out = [&](const PlacedLayerRow& row, float y, const PlacedLayerItem& item, std::uint32_t number) {
    if (item.end_ms < in_view_from || item.start_ms > in_view_to) return;
    const float x0 = timeline::x_of_time(view, axis, item.start_ms), x1 = timeline::x_of_time(view, axis, item.end_ms);
    const float left = x0 + 1.5f, right = std::max(x1 - 1.5f, x0 + 4), body_top = y + 3, body_bottom = y + 37;
    const float mid = y + 20;
    const float vis_l = std::max(left, rect.min.x), vis_r = std::min(right, rect.max.x);
    if (!(vis_r - vis_l > 0)) return;
    const std::string& id = item.clip.id;
    ui::Rgba base = palette.colors[item.text ? 19 : 20];
    if (row.hidden) base = ui::scaled(base, 0.4f);
    const bool selected = ed.document.selection.layer_item() == id;
    const ui::Rect body{{left, body_top}, {right, body_bottom}};
    painter.fill_rect(body, 2, ui::scaled(base, selected ? 0.42f : 0.26f));
    painter.stroke_rect(body, 2, selected ? base : ui::scaled(base, 0.75f), selected ? 2.0f : 1.0f,
                        ui::StrokeAt::Inside);
    if (vis_r - vis_l > 40 && painter.paints()) {
      widgets::paint_icon(painter, {{vis_l + 7, mid - 7}, {vis_l + 21, mid + 7}},
                          item.text ? widgets::Icon::Text : widgets::Icon::Image, text_color);
      const ui::Vec2 m = painter.measure_text(12, item.label);
      painter.text({vis_l + 28, mid - m.y / 2}, 12, text_color, item.label,
                   ui::Rect{{vis_l + 2, body_top + 2}, {vis_r - 2, body_bottom - 2}});
    }

    const std::uint32_t item_id = widgets::id_from("layer-clip", id) ^ base_id;
    const ui::Rect hit{{vis_l, std::max(body_top, rect.min.y)}, {vis_r, std::min(body_bottom, rect.max.y)}};
    const ui::Response r = hits.interact(item_id, hit, number);
    if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
    if (pointer) {
      const double t = time_at(pointer->x);
      if (r.clicked || r.secondary_clicked || r.drag_started) ed.actions.select_layer_item(id);
      if (r.clicked) seek = t;
      if (r.secondary_clicked) {
        st.menu_time_ms = t;
        ctx.context_menu().open({"layer", id, t}, *pointer);
      }
      if (r.drag_started)
        begin_layer_drag(ed, st.layer_drag, item.clip, LayerDragMode::Move, time_at(pointer->x - r.drag_delta.x) - item.start_ms);
    }

    if (!(right - left > 18)) return;
    for (const bool start : {true, false}) {
      const float hl = start ? left : right - 6, hr = start ? left + 6 : right;
      const ui::Rect handle{{std::max(hl, rect.min.x), hit.min.y}, {std::min(hr, rect.max.x), hit.max.y}};
      if (!(handle.width() > 0)) continue;
      const ui::Response h = hits.interact(handle_id(item_id, start), handle, number);
      if (h.hovered) interaction.show_resize_cursor();
      if (h.hovered || h.dragging || h.drag_started) painter.fill_rect(handle, 2, handle_color);
      if (h.drag_started && pointer) {
        ed.actions.select_layer_item(id);
        begin_layer_drag(ed, st.layer_drag, item.clip, start ? LayerDragMode::TrimStart : LayerDragMode::TrimEnd, 0);
      }
    }
  };

  // Each row's lane is drawn just before its first item, so rows and items keep their order.
  const auto row_y = [&](std::size_t i) { return top + kRowPitch * static_cast<float>(i); };
  const auto draw_row = [&](std::size_t i) {
    const PlacedLayerRow& row = rows.rows[i];
    const float y = row_y(i);
    const ui::Rect lane{{rect.min.x + 1.5f, y}, {rect.max.x - 1.5f, y + kRowHeight}};
    painter.fill_rect(lane, 10, palette.colors[21]);
    painter.stroke_rect(lane, 10, palette.colors[4], 1, ui::StrokeAt::Inside);
    const ui::Response lane_r =
        interaction.interact(widgets::id_from("layer-lane", row.track_id) ^ base_id, {{rect.min.x, y}, {rect.max.x, y + kRowHeight}});
    if (lane_r.clicked && pointer) seek = time_at(pointer->x);
  };
  std::size_t rows_drawn = 0;
  std::uint32_t first = 0;  // the number of the first item of the row drawn last
  std::uint32_t items = 0;  // the items of the rows drawn so far
  // Draws the rows up to the one holding item `number`; false past the last item.
  const auto draw_rows_through = [&](std::uint32_t number) {
    while (number >= items && rows_drawn < rows.rows.size()) {
      draw_row(rows_drawn);
      first = items;
      items += static_cast<std::uint32_t>(rows.rows[rows_drawn++].items.size());
    }
    return number < items;
  };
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
        while (rows_drawn < rows.rows.size()) draw_row(rows_drawn++);
      });
  if (st.layer_drag && ImGui::GetIO().MouseDown[0]) ctx.request_repaint();
}

}  // namespace vorelle::timeline
