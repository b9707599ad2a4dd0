// The editor's timeline, laid out from scratch every frame: measure the lanes, apply zoom and
// scroll, carry the running drags, draw the ruler and the video clip lane, take the lane
// backgrounds' clicks, apply the one seek of the frame, keep the selection single, and draw the
// snap guide and the playhead on top.
#include "app/editor/panels/timeline/timeline.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/add_zoom.h"
#include "app/editor/panels/timeline/audio_lanes.h"
#include "app/editor/panels/timeline/audio_rows.h"
#include "app/editor/panels/timeline/chapter_lane.h"
#include "app/editor/panels/timeline/clip_lane.h"
#include "app/editor/panels/timeline/context_menus.h"
#include "app/editor/panels/timeline/display_time.h"
#include "app/editor/panels/timeline/drags.h"
#include "app/editor/panels/timeline/effect_lanes.h"
#include "app/editor/panels/timeline/lanes_paint.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "app/editor/panels/timeline/layer_lanes.h"
#include "app/editor/panels/timeline/ruler.h"
#include "app/editor/panels/timeline/view.h"
#include "ui/context.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/tracks.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace vorelle::timeline {
namespace {

// The project's counts, read again only after the session was rebuilt.
const LaneCounts& lane_counts(TimelineState& st, const editor::EditorView& ed) {
  const std::uint64_t generation = ed.session.generation;
  if (st.counts && st.counts->generation == generation) return *st.counts;
  const auto& project = ed.project();
  const auto& scene = project.scenes.front();
  LaneCounts c;
  c.generation = generation;
  const auto clips = vl_project::tracks::read_audio_clips(scene);
  c.detached_audio = clips.has_value();
  const bool music = project.config.audio.background_audio_file_name &&
                     ed.session.asset_path(*project.config.audio.background_audio_file_name);
  if ((clips && !clips->empty()) || !scene.voice_overs.empty() || music)
    c.audio_rows = vl_engine::lanes::lane_row_count(vl_engine::lanes::audio_lane_items(project, ed.session.segments));
  c.layer_lanes = static_cast<std::uint32_t>(timeline::layer_tracks(scene).size());
  st.counts = c;
  return *st.counts;
}

// How many audio rows the block shows, none when it is hidden; a move offers one empty row
// below the rows it started with.
std::optional<std::uint32_t> audio_rows(const TimelineState& st, std::optional<std::uint32_t> rows) {
  if (!rows) return rows;
  const vl_project::Project* moving = nullptr;
  if (st.clip_audio_drag && st.clip_audio_drag->kind == AudioGesture::Move)
    moving = &st.clip_audio_drag->step.before();
  else if (st.audio_item_drag && st.audio_item_drag->kind == AudioGesture::Move)
    moving = &st.audio_item_drag->step.before();
  if (moving) {
    const auto segments = vl_engine::timeline::build_segments(moving->scenes.front().slices);
    rows = std::max(*rows, vl_engine::lanes::lane_row_count(vl_engine::lanes::audio_lane_items(*moving, segments)) + 1);
  }
  return rows;
}

void apply_view(TimelineState& st, ui::Context& ctx, ui::Rect rect, double total_display_ms, bool playing,
                double playhead_display_ms) {
  if (playing && !st.was_playing) st.follow_playhead = true;
  st.was_playing = playing;
  st.least_px_per_s = least_px_per_s(rect.width(), total_display_ms);
  if (st.px_per_s == 40.0f && st.scroll == 0.0f)
    if (auto fit = fit_px_per_s(rect.width(), total_display_ms)) st.px_per_s = *fit;
  st.px_per_s = std::clamp(st.px_per_s, st.least_px_per_s, kMaxPxPerS);
  const ImGuiIO& io = ImGui::GetIO();
  const auto pointer = ctx.interaction().pointer();
  // Where the lanes are scrolled, only their part on screen takes the wheel.
  const auto& visible = ctx.interaction().visible_area();
  if (pointer && rect.contains(*pointer) && (!visible || visible->contains(*pointer))) {
    const ui::Vec2 scroll = ctx.scroll_points();
    apply_wheel(st, Wheel{scroll.x, scroll.y, 1.0f, io.KeyShift, pointer->x}, rect.min.x);
  }
  const float most = max_scroll(st.px_per_s, total_display_ms, rect.width());
  // A playhead that moved while stopped (End, a seek, an edit before it) and now lies off the
  // view brings the view to it; playing follows it below while the wheel leaves it so.
  const bool moved = st.shown_playhead_ms != playhead_display_ms;
  st.shown_playhead_ms = playhead_display_ms;
  const float x = rect.min.x + kAxisInset + static_cast<float>(playhead_display_ms / 1000.0) * st.px_per_s - st.scroll;
  if (moved && !playing && (x < rect.min.x || x > rect.max.x))
    if (auto s = follow_scroll(x, rect.min.x, rect.max.x, playhead_display_ms, st.px_per_s)) st.scroll = *s;
  st.scroll = std::clamp(st.scroll, 0.0f, most);
}

// A lane background that seeks on a click or drag and opens the lane's menu on a secondary click.
void lane_background(ui::Context& ctx, std::uint32_t id, ui::Rect lane, const TimelineView& view, const Axis& axis,
                     TimelineState& st, std::optional<double>& seek, const char* menu_kind, const editor::EditorView* zoom_to) {
  const ui::Response r = ctx.interaction().interact(id, lane);
  const auto pointer = ctx.interaction().pointer();
  if (!pointer) return;
  const double t = x_to_time(view, axis, pointer->x);
  bool added = false;
  if (zoom_to && r.double_clicked) {
    add_zoom_at(*zoom_to, vl_engine::timeline::locate(zoom_to->session.segments, t).value_or(0.0));
    added = true;
  }
  if (!added && (r.clicked || r.drag_started || r.dragging)) seek = t;
  if (r.secondary_clicked) {
    st.menu_time_ms = t;
    ctx.context_menu().open({menu_kind, "", t}, *pointer);
  }
}

// The line is drawn over the lanes but runs under the chapter markers (`under`): broken where
// it would cross one, so that no label reads through it.
void draw_playhead(ui::Painter& p, const TimelineView& view, const Axis& axis, ui::Rect rect, double playhead,
                   ui::Rgba color, std::span<const ui::Rect> under) {
  const float x = time_to_x(view, axis, playhead);
  if (x < rect.min.x || x > rect.max.x) return;
  const float y0 = rect.min.y;
  constexpr float kHalfWidth = 1;
  std::vector<std::pair<float, float>> gaps;
  for (const ui::Rect& box : under)
    if (box.min.x < x + kHalfWidth && box.max.x > x - kHalfWidth) gaps.emplace_back(box.min.y, box.max.y);
  std::sort(gaps.begin(), gaps.end());
  float from = y0 + 24;
  for (const auto& [top, bottom] : gaps) {
    if (top > from) p.line({x, from}, {x, std::min(top, rect.max.y)}, color, 2);
    from = std::max(from, bottom);
  }
  if (from < rect.max.y) p.line({x, from}, {x, rect.max.y}, color, 2);
  const ui::Vec2 tri[] = {{x - 6, y0 + 16}, {x + 6, y0 + 16}, {x, y0 + 25}};
  p.fill_convex(tri, color);
}

// Starts the lanes' paint: a replay of the kept paint when nothing it shows changed (the lanes
// then paint into `unpainted`), else a recording of a new one. True for a replay.
bool begin_lanes_paint(LanesPaint& kept, bool keyed, ImDrawList* list, ui::NullPainter& unpainted,
                       std::optional<widgets::PaintInto>& quiet) {
  const bool replay = keyed && kept.kept == kept.now && kept.span.can_replay(list);
  if (replay) {
    quiet.emplace(unpainted);
    kept.span.begin_replay(list);
  } else {
    kept.span.begin_record(list);
    ++kept.painted;
  }
  kept.replaying = replay;
  return replay;
}

// Ends the replay, or keeps the recorded paint for the frames after it while its key holds.
void end_lanes_paint(LanesPaint& kept, bool keyed, bool replay, ImDrawList* list,
                     std::optional<widgets::PaintInto>& quiet) {
  kept.replaying = false;
  kept.replayed = replay;
  if (replay) {
    quiet.reset();
    kept.replayed = kept.span.end_replay(list);
  } else {
    kept.span.end_record(list);
    if (keyed && kept.span.has_span()) kept.kept = kept.now;
    else kept.kept.reset();
  }
}

// The video clip lane, the audio block, the layer lanes, the masks, the zooms and the chapters;
// the timeline paints the backgrounds of the two effect lanes.
void draw_lanes(const editor::EditorView& ed, TimelineState& st, const LaneContext& lane, const LaneLayout& lanes,
                std::optional<std::uint32_t> rows, std::optional<double>& seek) {
  ui::Context& ctx = lane.ctx;
  const ui::Rect rect = lane.rect;
  const float y0 = rect.min.y;
  ClipLane{lane}.draw(ed, st, seek);
  const ui::Rect inset_x{{rect.min.x + 1.5f, 0}, {rect.max.x - 1.5f, 0}};
  const auto effect_lane = [&](float top) {
    const ui::Rect area{{inset_x.min.x, y0 + top}, {inset_x.max.x, y0 + top + 48}};
    lane.painter.fill_rect(area, 10, lane.palette.colors[21]);
    lane.painter.stroke_rect(area, 10, lane.palette.colors[4], 1);
    return ui::Rect{{rect.min.x, y0 + top}, {rect.max.x, y0 + top + 48}};
  };
  if (lanes.audio && rows) {
    AudioRows{lane}.draw(ed, st, y0 + *lanes.audio, *rows, seek);
    AudioLanes{lane}.draw(ed, st, y0 + *lanes.audio, *rows, seek);
  }
  if (lanes.layers)
    timeline::LayerLanes{lane}.draw(ed, st, y0 + *lanes.layers, seek);
  EffectLanes effects{lane};
  if (lanes.masks) {
    lane_background(ctx, ImGui::GetID("mask-lane"), effect_lane(*lanes.masks), lane.view, lane.axis, st, seek,
                    "mask-lane", nullptr);
    effects.draw(ed, st, y0 + *lanes.masks, EffectKind::Mask, seek);
  }
  const ui::Rect zoom_area = lanes.zooms ? effect_lane(*lanes.zooms)
                                         : ui::Rect{{rect.min.x, y0 + lanes.below_lanes}, rect.max};
  if (zoom_area.height() > 0)
    lane_background(ctx, ImGui::GetID("zoom-lane"), zoom_area, lane.view, lane.axis, st, seek, "zoom-lane", &ed);
  if (lanes.zooms) effects.draw(ed, st, y0 + *lanes.zooms, EffectKind::Zoom, seek);
  ChapterLane{lane}.draw(ed, st, y0 + lanes.chapters, seek);
}

}  // namespace

void timeline(ui::Context& ctx, ui::Rect region, const editor::EditorView& ed, TimelineState& st) {
  const auto& scene = ed.project().scenes.front();
  const bool masks = !scene.masks.empty(), zooms = !scene.zooms.empty();
  const LaneCounts& counts = lane_counts(st, ed);
  const std::optional<std::uint32_t> rows = audio_rows(st, counts.audio_rows);
  const LaneLayout lanes = lay_out_lanes(rows, counts.layer_lanes, masks, zooms);
  const ui::Rect rect{region.min, {region.max.x, region.min.y + std::max(region.height(), lanes.content_height)}};
  const float y0 = rect.min.y;

  ImGui::PushID("timeline");
  const std::uint32_t base_id = ImGui::GetID("base");
  const widgets::theme::Palette palette = widgets::theme::ACTIVE_PALETTE.read();
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), true);
  const ui::Response background = ctx.interaction().interact(base_id, rect);

  // View, then the drags, then this frame's axis.
  apply_view(st, ctx, rect, session_axis(st, ed).total_display_ms(), ed.actions.is_playing(),
             session_axis(st, ed).display_ms(ed.playhead));
  const TimelineView view{rect.min.x, st.px_per_s, st.scroll};
  st.snap_guide_x.reset();
  const ImGuiIO& io = ImGui::GetIO();
  const DragInput drag_input{io.MouseDown[0], ctx.interaction().pointer(), io.KeyShift};
  if (continue_drags(st, ed, drag_input, view, DragPlace{y0 + 128})) ctx.request_repaint();
  const Axis& axis = session_axis(st, ed);

  // The lanes' looks: painted, or appended as kept when nothing they show changed. A kept
  // frame lays out only the lane items under the pointer or the held button (lane_hits.h).
  if (!st.lanes_paint) st.lanes_paint = std::make_shared<LanesPaint>();
  LanesPaint& kept = *st.lanes_paint;
  const bool keyed = lanes_paint_key(kept.now, ctx, ed, st, rect, palette);
  ui::NullPainter unpainted;
  std::optional<widgets::PaintInto> quiet;
  const bool replay = begin_lanes_paint(kept, keyed, list, unpainted, quiet);
  ui::Painter& painter = widgets::painter();
  painter.fill_rect(rect, 0, palette.colors[0]);

  std::optional<double> seek;
  // The lanes' window clips off its scroll bar: a label there would be cut.
  draw_ruler(painter, view, axis, rect, palette, list->GetClipRectMin().x, list->GetClipRectMax().x);
  draw_lanes(ed, st, {ctx, painter, palette, view, axis, rect, base_id}, lanes, rows, seek);
  end_lanes_paint(kept, keyed, replay, list, quiet);

  // The background takes what no lane item took.
  if (const auto pointer = ctx.interaction().pointer();
      pointer && (background.clicked || background.drag_started || background.dragging))
    seek = x_to_time(view, axis, pointer->x);
  if (seek && !st.item_drag) ed.actions.seek(*seek);

  ed.document.selection.settle();

  ui::Painter& live = widgets::painter();
  if (st.snap_guide_x && *st.snap_guide_x >= rect.min.x && *st.snap_guide_x <= rect.max.x)
    live.line({*st.snap_guide_x, y0 + 26}, {*st.snap_guide_x, rect.max.y}, ui::Rgba{0xFF, 0xD1, 0x5C, 0xFF}, 1);
  draw_playhead(live, view, axis, rect, ed.playhead, palette.colors[22], st.chapter_boxes);

  if (ed.actions.is_playing() && st.follow_playhead)
    if (auto s = follow_scroll(time_to_x(view, axis, ed.playhead), rect.min.x, rect.max.x,
                               axis.display_ms(ed.playhead), st.px_per_s))
      st.scroll = *s;

  list->PopClipRect();
  ImGui::PopID();
  draw_context_menu(ctx, ed, st.menu_serial);
  // The parent window learns the timeline's size (it scrolls when the lanes are taller).
  ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
  ImGui::Dummy(ImVec2(rect.width(), rect.height()));
}

}  // namespace vorelle::timeline
