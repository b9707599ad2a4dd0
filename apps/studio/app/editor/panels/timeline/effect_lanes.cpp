/*
 * Turns zooms and masks, stored as recording ranges, into pieces on the output timeline, then
 * paints them and handles their input. The placement of both lanes is cached in the timeline state
 * and redone when the session generation changes, so `draw` normally only walks finished pieces.
 * For each item near the view it paints bodies and a label, then registers the item's widget and
 * its trim handles. Clicks and drags leave their results in the selection, in `seek` and in the
 * state's `item_drag`, which other code carries on from.
 */
#include "app/editor/panels/timeline/effect_lanes.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/effect_drag.h"
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/lane_cache.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "app/editor/panels/timeline/trim_handles.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>
#include <limits>

namespace vorelle::timeline {
namespace {

// `salt` keeps the widget ids of the two lanes apart, and the two colours are indices into the
// palette. The table below is indexed by the numeric value of EffectKind, so its order must follow
// that enumeration.
struct LaneLook {
  const char* salt;
  const char* menu_kind;
  int color, selected_color;
};
// By lane kind: zoom (0), mask (1).
constexpr LaneLook kLaneLooks[] = {{"zoom", "zoom", 15, 16}, {"mask", "mask", 17, 18}};

// The lanes' placement of this session generation, placed again after every edit.
const EffectPlacement& placement(TimelineState& st, const editor::EditorView& ed) {
  // The returned reference points into the state, so it holds only until the placement is next
  // replaced. Both kinds are placed together, as they share one generation number.
  const std::uint64_t generation = ed.session.generation;
  if (st.effects && st.effects->generation == generation) return *st.effects;
  const vl_project::Scene& scene = ed.project().scenes.front();
  EffectPlacement p;
  p.generation = generation;
  for (const EffectKind kind : {EffectKind::Zoom, EffectKind::Mask})
    p.lanes[static_cast<int>(kind)] = place_effects(scene, ed.session.segments, kind);
  st.effects = std::move(p);
  return *st.effects;
}

}  // namespace

std::vector<Piece> effect_pieces(std::span<const vl_engine::TimelineSegment> segments, double start_ms,
                                 double end_ms) {
  std::vector<Piece> out;
  for (const auto& s : segments) {
    // Cut the item to what this segment plays, then map it to output time. With a segment playing
    // 2000 to 6000 from output 1000 at a time scale of 0.5, an item from 3000 to 5000 becomes 1500
    // to 2500.
    const double a = std::max(start_ms, s.source_start_ms), b = std::min(end_ms, s.source_end_ms);
    // Ranges that merely touch give no piece. Written negated so that a NaN start or end is
    // dropped too.
    if (!(b > a)) continue;
    out.push_back({(a - s.source_start_ms) * s.time_scale + s.output_start_ms,
                   (b - s.source_start_ms) * s.time_scale + s.output_start_ms});
  }
  return out;
}

std::vector<PlacedEffect> place_effects(const vl_project::Scene& scene,
                                        std::span<const vl_engine::TimelineSegment> segments, EffectKind kind) {
  std::vector<PlacedEffect> out;
  auto place = [&](const auto& items) {
    for (const auto& item : items) {
      std::vector<Piece> pieces = effect_pieces(segments, item.source_start_ms, item.source_end_ms);
      // An item whose stretch was cut out of the timeline gets no entry, so later code can rely on
      // at least one piece.
      if (pieces.empty()) continue;
      // Two records of one id look like the first of them.
      const auto& first = *std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id == item.id; });
      PlacedEffect e{item.id, std::move(pieces), 0, 0, {}, first.is_disabled, 2, {}};
      e.first_ms = e.last_ms = e.pieces.front().start_ms;
      // The outer bounds in output time, which `draw` uses to skip items out of view. Pieces
      // follow segment order, and slices may be rearranged, so the bounds are taken over all
      // pieces.
      for (const Piece& p : e.pieces) {
        e.first_ms = std::min(e.first_ms, p.start_ms);
        e.last_ms = std::max(e.last_ms, p.end_ms);
      }
      // A mask's type is free text, a zoom's a kept enumeration.
      if constexpr (requires { first.zoom; }) {
        // Chosen at compile time: only zoom records have a `zoom` member, and the other branch
        // would not suit their `type`.
        e.zoom = first.zoom;
        e.zoom_type = first.type;
      } else {
        e.type = first.type;
      }
      out.push_back(std::move(e));
    }
  };
  if (kind == EffectKind::Mask) place(scene.masks);
  else place(scene.zooms);
  return out;
}

std::string mask_label(const std::string& type, bool disabled) {
  // Any type other than "highlight" reads as "Blur", unknown text included.
  std::string label = type == "highlight" ? "Highlight" : "Blur";
  return disabled ? label + " off" : label;
}

ZoomLabels zoom_labels(double zoom, const vl_json::KeptEnum<vl_project::ZoomType>& type, bool disabled) {
  ZoomLabels l;
  l.brief = format_trimmed(zoom) + "\u00D7";
  // Disabled wins over manual, so a disabled manual zoom at level 2 reads "2× off". The brief form
  // never says off.
  if (disabled) l.full = l.brief + " off";
  else if (type == vl_project::ZoomType::Manual) l.full = "Manual " + l.brief;
  else l.full = "Zoom " + l.brief;
  return l;
}

std::optional<FittedLabel> fit_zoom_label(const ZoomLabels& labels, float width,
                                          const std::function<float(const std::string&)>& measure) {
  // Tried from widest to narrowest, with 16 px added for the icon and its gap. If the full text
  // measures 80 and the brief one 20, a width of 50 gives the brief text with the icon, 30 the
  // brief text alone and 15 nothing.
  const FittedLabel candidates[] = {{labels.full, true}, {labels.brief, true}, {labels.brief, false}};
  for (const FittedLabel& c : candidates)
    if (measure(c.text) + (c.icon ? 16.0f : 0.0f) <= width) return c;
  return std::nullopt;
}

void select_effect_item(EffectKind kind, const std::string& id, const editor::EditorView& ed) {
  if (kind == EffectKind::Mask) ed.actions.select_mask(id);
  else ed.actions.select_zoom(id);
}

EffectLanes::Span EffectLanes::paint_bodies(const PlacedEffect& item, ui::Rgba color, bool selected, float top) {
  // Starts inverted so that the first piece sets both ends. The 1.5 px taken off each side below
  // leaves a 3 px gap between bodies that adjoin.
  float L = std::numeric_limits<float>::infinity(), R = -L;
  for (const Piece& p : item.pieces) {
    const float l = time_to_x(view, axis, p.start_ms) + 1.5f, r = time_to_x(view, axis, p.end_ms) - 1.5f;
    // Bodies out of view are not painted; they still extend the item's span.
    if (r >= rect.min.x - 2 && l <= rect.max.x + 2) paint_item_body(painter, {{l, top + 4}, {r, top + 44}}, color, selected);
    L = std::min(L, l);
    R = std::max(R, r);
  }
  return {L, R};
}

void EffectLanes::paint_label(const PlacedEffect& item, EffectKind kind, float al, float ar, ui::Rect room, float cy) {
  // The label keeps to the part of the item in view.
  const float l = std::max(al, room.min.x) + 6, r = std::min(ar, room.max.x) - 6;
  const ui::Rgba text = palette.colors[5];
  if (kind == EffectKind::Mask) {
    paint_item_label(painter, {l, r, cy, true}, 13, text, mask_label(item.type, item.disabled));
  } else if (auto fit = fit_zoom_label(zoom_labels(item.zoom, item.zoom_type, item.disabled), label_room(l, r),
                                       [&](const std::string& s) { return painter.measure_text(13, s).x; })) {
    if (fit->icon) {
      // Centres icon and text as one block. Between 100 and 200 with text 44 wide, the block is 60
      // wide and starts at 120: the icon fills 120 to 132 and the text starts at 136.
      const float s = (l + r) / 2 - (painter.measure_text(13, fit->text).x + 16) / 2;
      widgets::paint_icon(painter, {{s, cy - 6}, {s + 12, cy + 6}}, widgets::Icon::ZoomIn, text);
      paint_item_label(painter, {s + 16, r, cy}, 13, text, fit->text);
    } else {
      paint_item_label(painter, {l, r, cy, true}, 13, text, fit->text);
    }
  }
}

// Selection comes first in each branch, so the seek, menu or drag that follows concerns the
// selected item. A click seeks to the time under the pointer, not to the item's start.
void EffectLanes::item_clicks(const editor::EditorView& ed, TimelineState& st, const PlacedEffect& item, EffectKind kind,
                              const ui::Response& r, std::optional<double>& seek) {
  if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const double t = x_to_time(view, axis, pointer->x);
  if (r.clicked) {
    select_effect_item(kind, item.id, ed);
    seek = t;
  }
  if (r.secondary_clicked) {
    select_effect_item(kind, item.id, ed);
    st.menu_time_ms = t;
    ctx.context_menu().open({kLaneLooks[static_cast<int>(kind)].menu_kind, item.id, t}, *pointer);
  }
  if (r.drag_started) {
    select_effect_item(kind, item.id, ed);
    // Subtracting the drag so far recovers where the button went down: a pointer at 210 with a
    // delta of 6 gives 204, so the distance covered before the drag was recognised still counts.
    // The edge argument has no effect on a move.
    st.item_drag = begin_effect_drag(ed, kind, item.id, Gesture::Move, EdgeSide::End, pointer->x - r.drag_delta.x,
                                     cut_times(axis), ed.session.media.duration_ms);
  }
}

void EffectLanes::draw(const editor::EditorView& ed, TimelineState& st, float top, EffectKind kind,
                       std::optional<double>& seek) {
  const LaneLook& look = kLaneLooks[static_cast<int>(kind)];
  const std::vector<PlacedEffect>& items = placement(st, ed).lanes[static_cast<int>(kind)];
  const std::optional<std::string> selection =
      kind == EffectKind::Mask ? ed.document.selection.mask() : ed.document.selection.zoom();
  const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
  const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
  // Bodies fill rows 4 to 44 of the lane, cut to the visible area, so labels stay centred on the
  // part that shows when the lane is partly scrolled out.
  const float body_top = std::max(top + 4, rect.min.y), body_bottom = std::min(top + 44, rect.max.y);
  const float cy = (body_top + body_bottom) / 2;
  // Where labels may show: the bodies' rows, within the drawing's clip.
  const ui::Rect label_room{{clip_min.x, std::max(body_top, clip_min.y)}, {clip_max.x, std::min(body_bottom, clip_max.y)}};
  LaneHits hits(ctx.interaction(), st, widgets::id_from(look.salt, "lane") ^ base_id);

  // Items wholly outside the times in view cost nothing.
  const double in_view_from = x_to_time(view, axis, rect.min.x - 2), in_view_to = x_to_time(view, axis, rect.max.x + 2);
  // Returns nothing, so `draw_lane` goes through the whole list: items are in list order rather
  // than time order, and one past the view says nothing about the next.
  const auto lay_out = [&](std::uint32_t index) {
    const PlacedEffect& item = items[index];
    if (item.last_ms < in_view_from || item.first_ms > in_view_to) return;
    const bool selected = selection == item.id;
    ui::Rgba color = palette.colors[selected ? look.selected_color : look.color];
    if (item.disabled) color = ui::scaled(color, 0.45f);
    const auto [L, R] = paint_bodies(item, color, selected, top);
    if (R < rect.min.x || L > rect.max.x) return;

    // The label over the whole span, clipped to its area; only painted, so a frame that appends
    // the kept lanes neither measures nor places it.
    const float al = std::max(L + 6, rect.min.x), ar = std::min(R - 6, rect.max.x);
    if (ar - al > 0 && painter.paints()) paint_label(item, kind, al, ar, label_room, cy);

    // The item widget over the span, then the trim handles on top of it.
    const ui::Rect widget{{std::max(L, rect.min.x), std::max(top, rect.min.y)},
                          {std::min(R, rect.max.x), std::min(top + 48, rect.max.y)}};
    // No hits are registered for an item without visible width.
    if (!(widget.width() > 0)) return;
    // Built from the item's id rather than its position, so an interaction in progress stays with
    // the item when the list order changes.
    const std::uint32_t item_id = widgets::id_from(look.salt, item.id) ^ base_id;
    item_clicks(ed, st, item, kind, hits.interact(item_id, widget, index), seek);
    // Each handle's id comes from the item's id with a different constant per edge, which keeps
    // the item and its two handles distinct.
    trim_handles(
        *this, hits, {L, R, widget, index},
        [&](EdgeSide edge) { return item_id ^ (edge == EdgeSide::Start ? 0x5354u : 0x454Eu); },
        [&](EdgeSide edge, float grab_x) {
          select_effect_item(kind, item.id, ed);
          st.item_drag = begin_effect_drag(ed, kind, item.id, Gesture::Edge, edge, grab_x, cut_times(axis),
                                           ed.session.media.duration_ms);
        });
  };
  draw_lane(hits, {static_cast<std::uint32_t>(items.size())}, lay_out);
}

}  // namespace vorelle::timeline
