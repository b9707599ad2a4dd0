/*
 * Draws the chapter markers and turns the mouse into seeks, selection, menus and marker drags.
 * Each frame first closes a released drag, then lets the empty lane react, then refreshes the
 * placed chapters when needed and lays out the markers over the lane. The placement, the marker
 * boxes and the drag live in the timeline state between frames. A drag writes the chapter's new
 * anchor into the project, and the next frame places the chapters again from there.
 */
#include "app/editor/panels/timeline/item_painting.h"
#include "app/editor/panels/timeline/chapter_lane.h"

#include "app/editor/chapter_edits.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/draw_lane.h"
#include "app/editor/panels/timeline/lane_hits.h"
#include "ui/context.h"
#include "ui/cursors.h"
#include "vl_engine/chapters.h"
#include "vl_project/chapters.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorelle::timeline {
namespace {

// The tick starts under the 20 px box and ends 30 px down, so it reaches 8 px beyond the 22 px
// lane.
constexpr float kMarkerHeight = 20, kTick = 10, kMaxMarker = 180, kMinMarker = 20;

// `top` (premultiplied) painted over the opaque `under`: a marker's box is opaque, so the cut
// markers the clip lane drew in this lane before it never show through its label.
ui::Rgba painted_over(ui::Rgba top, ui::Rgba under) {
  // Premultiplied source-over, with 0.5 added to round: a channel of 70 at alpha 89 over 20 gives
  // 70 + 20 * (1 - 89 / 255) = 83.02, stored as 83. The cap keeps the sum within a byte.
  const auto channel = [&](std::uint8_t t, std::uint8_t u) {
    return static_cast<std::uint8_t>(std::min(255.0f, t + u * (1 - top.a / 255.0f) + 0.5f));
  };
  return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), 255};
}

void select_chapter(const editor::EditorView& ed, const std::string& id) {
  ed.document.selection.clear_item();
  ed.document.selection.chapter = id;
  ed.sidebar_section = editor::SidebarSection::Chapters;
  ed.sidebar_open = true;
}

// A drag frame moves the chapter's anchor in place: no rebuild, no undo entry until release.
void move_chapter(const editor::EditorView& ed, const std::string& id, double t) {
  vl_project::Scene& scene = ed.project().scenes.front();
  // A chapter is stored by its place in the recording or on a card, not by timeline time, so `t`
  // is first resolved to such an anchor. Both parts are replaced together, so that neither is left
  // over from the old place. A chapter no longer in the list changes nothing.
  const auto anchor = vl_engine::timeline::slice_at(scene, ed.session.segments, t);
  std::vector<vl_project::Chapter> list = vl_project::tracks::read_chapters(scene);
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.id == id; });
  if (it == list.end()) return;
  it->source_ms = anchor.source_ms;
  it->card = anchor.card_slice_id;
  vl_project::tracks::write_chapters(scene, std::move(list));
  ed.live_changed({.rebuild = false});
}

}  // namespace

float marker_width(float label_width, float x, float next_x) {
  // A 60 px label with the next marker 50 px on gives min(84, 180, 48) = 48. When the next is only
  // 10 px away the floor of 20 wins, and the two boxes overlap. An infinite `next_x` leaves just
  // the label and the 180 cap.
  return std::min({label_width + 24, kMaxMarker, std::max(next_x - x - 2, kMinMarker)});
}

std::string chapter_label(const std::string& title) {
  return title.find_first_not_of(" \t\n\r\f\v") == std::string::npos ? "Untitled" : title;
}

std::string chapter_time_text(double time_ms, double timeline_ms) {
  // Times before zero read as zero and part seconds are dropped. The timeline's length picks the
  // format, not the time itself, so all times on one timeline look alike: 3,725,000 ms on a
  // two-hour timeline is "1:02:05".
  const auto total = static_cast<long long>(std::floor(std::max(time_ms, 0.0) / 1000));
  char text[48];
  if (timeline_ms >= 3'600'000)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
  return text;
}

void ChapterLane::draw(const editor::EditorView& ed, TimelineState& st, float top, std::optional<double>& seek) {
  auto& interaction = ctx.interaction();
  const auto pointer = interaction.pointer();
  // The release ends a marker drag: the whole drag is one undo step.
  if (st.chapter_drag.held() && !ImGui::GetIO().MouseDown[0]) st.chapter_drag.commit(ed);

  const ui::Rect lane{{rect.min.x, top}, {rect.max.x, top + kChapterLaneHeight}};
  const ui::Response area = interaction.interact(base_id ^ 0x43484C4Eu, lane);  // "CHLN"
  widgets::hover_text(area, "Double-click to add a chapter");
  if (pointer) {
    const double t = x_to_time(view, axis, pointer->x);
    // The `else` keeps the frame that adds a chapter from also seeking.
    if (area.double_clicked) editor::add_chapter_at(ed, t);
    else if (area.clicked || area.drag_started || area.dragging) seek = t;
    if (area.secondary_clicked) {
      st.menu_time_ms = t;
      ctx.context_menu().open({"chapter-lane", "", t}, *pointer);
    }
  }

  const double D = ed.actions.timeline_end();
  // Placed again after an edit, and every frame of a marker drag, which moves it in place.
  if (!st.chapters || st.chapters->generation != ed.session.generation || st.chapter_drag.held())
    st.chapters = ChapterPlacement{ed.session.generation,
                                   vl_engine::timeline_chapters(ed.project().scenes.front(), ed.session.segments)};
  // `move_chapter` writes to the project and not to this list, so the loop below sees steady
  // positions and a dragged marker moves on the next frame.
  const std::vector<vl_engine::TimelineChapter>& chapters = st.chapters->chapters;
  const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
  const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
  const ui::Rgba selected_fill = painted_over(ui::scaled(palette.colors[8], 0.35f), palette.colors[0]);
  LaneHits hits(interaction, st, widgets::id_from("chapter", "lane") ^ base_id);
  // The boxes are cleared here and refilled in `lay_out` under the same test. The two must stay
  // paired, or boxes would pile up or go missing when the hits are kept.
  if (!hits.kept()) st.chapter_boxes.clear();
  const auto lay_out = [&](std::uint32_t i) {
    const auto& c = chapters[i];
    const float x = time_to_x(view, axis, c.at_ms);
    if (x > rect.max.x || x + kMaxMarker < rect.min.x) return;  // before measuring the label
    // Takes the following entry as the next marker to the right, which needs the chapters in time
    // order.
    const float next_x = i + 1 < chapters.size() ? time_to_x(view, axis, chapters[i + 1].at_ms)
                                                 : std::numeric_limits<float>::infinity();
    const std::string label = chapter_label(c.title);
    const ui::Vec2 m = painter.measure_text(12, label);
    const float w = marker_width(m.x, x, next_x);
    if (x + w < rect.min.x) return;

    const bool selected = ed.document.selection.chapter == c.id;
    const ui::Rect box{{x, top}, {x + w, top + kMarkerHeight}};
    if (!hits.kept()) st.chapter_boxes.push_back(box);
    painter.fill_rect(box, 2, selected ? selected_fill : palette.colors[3]);
    painter.stroke_rect(box, 2, palette.colors[selected ? 8 : 4], 1, ui::StrokeAt::Inside);
    painter.line({x, top + kMarkerHeight}, {x, top + kMarkerHeight + kTick}, palette.colors[selected ? 8 : 7], 1);
    widgets::paint_icon(painter, {{x + 5, top + 4}, {x + 17, top + 16}}, widgets::Icon::Flag,
                        palette.colors[selected ? 8 : 6]);
    paint_item_label(painter, {x + 20, std::min({x + w - 4, rect.max.x, clip_max.x}), top + 10}, 12, palette.colors[5],
                     label);

    // Only the part inside the window's clip rectangle reacts, so a marker scrolled half out
    // cannot be hit where it isn't drawn.
    const ui::Rect hit{{std::max(box.min.x, clip_min.x), std::max(box.min.y, clip_min.y)},
                       {std::min(box.max.x, clip_max.x), std::min(box.max.y, clip_max.y)}};
    const ui::Response r = hits.interact(widgets::id_from("chapter", c.id) ^ base_id, hit, i);
    if (r.hovered) {
      ui::set_cursor(ui::Cursor::Grab);
      widgets::hover_text(r, label + "  " + chapter_time_text(c.at_ms, D) + "\nDrag to move it");
    }
    if (r.clicked || r.drag_started) select_chapter(ed, c.id);
    // Replaces any seek the lane set above: a click on a marker goes to the chapter's exact time,
    // not to the pointer's.
    if (r.clicked) seek = c.at_ms;
    // Must come before `move_chapter`, so that the gesture starts from the project as it was
    // before the first change.
    if (r.drag_started) st.chapter_drag.begin(ed.project());
    if (r.dragging) {
      const double t = x_to_time(view, axis, x + r.frame_delta.x);
      // The chapter stays at least 1 ms before the end while the playhead may reach it: dragged
      // past a 10000 ms timeline, they land at 9999 and 10000. The inner `max` keeps the bounds in
      // order on an empty timeline.
      move_chapter(ed, c.id, std::clamp(t, 0.0, std::max(D - 1, 0.0)));
      seek = std::clamp(t, 0.0, std::max(D, 0.0));
    }
    if (r.secondary_clicked && pointer) ctx.context_menu().open({"chapter", c.id, x_to_time(view, axis, pointer->x)}, *pointer);
  };
  draw_lane(hits, {static_cast<std::uint32_t>(chapters.size())}, lay_out);
}

}  // namespace vorelle::timeline
