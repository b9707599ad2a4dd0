/*
 * Draws the sidebar page of the selected zoom and turns its controls into edits of the project.
 * The page works on a copy of the zoom taken at the start of the frame, while writes find the zoom
 * again by id and do nothing if it is gone. Sliders report through named edit gestures; the type
 * choice and the check boxes are discrete edits. The target sliders appear only for a manual zoom.
 */
#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/panels/sidebar/item_labels.h"
#include "app/editor/panels/sidebar/slider_row.h"
#include "widgets/fonts.h"
#include "widgets/rows.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

using vl_project::Point;
using vl_project::Scene;
using vl_project::Zoom;

bool is_manual(const Zoom& z) { return z.type == vl_project::ZoomType::Manual; }

// An explicit width keeps a Selectable from taking the rest of the row, so both choices fit beside
// the label. A height of 0 leaves it to the label's own height.
ImVec2 label_size(const char* label) {
  const ImVec2 t = ImGui::CalcTextSize(label);
  return ImVec2(t.x + 8, 0);
}

// The zoom's live or discrete change, written into the zoom that has `id` now.
panels::SceneWrite on_zoom(const std::string& id, std::function<void(Zoom&)> change) {
  return [id, change = std::move(change)](Scene& s) {
    if (Zoom* z = find_by_id(s.zooms, id)) change(*z);
  };
}

}  // namespace

// Any type other than Manual is shown as Auto. Clicking the choice already in force writes
// nothing, so an automatic zoom keeps its exact type when "Auto" is clicked.
void zoom_type_row(const Zoom& copy, const std::string& id, const editor::EditorView& view) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Type");
  const bool manual = is_manual(copy);
  ImGui::SameLine();
  const bool auto_clicked = ImGui::Selectable("Auto", !manual, 0, label_size("Auto"));
  panels::mark_item(view, "Auto");
  ImGui::SameLine();
  const bool manual_clicked = ImGui::Selectable("Manual", manual, 0, label_size("Manual"));
  panels::mark_item(view, "Manual");
  // The manual target point is left in place, so switching back to Manual finds the earlier
  // target.
  if (auto_clicked && manual)
    panels::discrete_edit(view, on_zoom(id, [](Zoom& z) { z.type = vl_project::ZoomType::FollowClickGroups; }));
  if (manual_clicked && !manual)
    panels::discrete_edit(view, on_zoom(id, [](Zoom& z) {
                    z.type = vl_project::ZoomType::Manual;
                    // Only a zoom without a target gets the centre; an existing one is kept.
                    if (!z.manual_target_point) z.manual_target_point = Point{0.5, 0.5};
                  }));
}

void zoom_times_row(double start_ms, double end_ms) {
  const auto time = [](double ms) {
    // The font may be missing; push and pop share one test so that the font stack stays balanced.
    ImFont* mono = widgets::monospace_font();
    if (mono) ImGui::PushFont(mono);
    ImGui::TextUnformatted(ms_text(ms).c_str());
    if (mono) ImGui::PopFont();
  };
  ImGui::TextUnformatted("Start");
  ImGui::SameLine();
  time(start_ms);
  ImGui::SameLine();
  ImGui::TextUnformatted("End");
  ImGui::SameLine();
  time(end_ms);
}

void zoom_inspector(ui::Context& ctx, const editor::EditorView& view) {
  // Without a selected zoom that exists in the first scene, nothing is drawn.
  const auto found = selected_copy<editor::selected::Zoom>(view.document.selection, &view.project().scenes.front().zooms);
  if (!found) return;
  const Zoom& z = *found;
  const std::string id = z.id;
  ImGui::PushID("zoom");
  widgets::section_title(ctx, "Zoom");
  panels::muted_label(zoom_source_label(z));
  panels::muted_label(zoom_timeline_label(z, view.session.segments));

  // The slider changes this local, and the write below captures its value, so the write has to be
  // built after the slider has run.
  double level = z.zoom;
  const auto level_row = slider_row(ctx, "Level", level, "\u00D7", 1.0, 4.0);
  panels::mark_item(view, "Level");
  panels::edit_gesture(view, "zoom level", level_row, on_zoom(id, [level](Zoom& m) { m.zoom = level; }));

  zoom_type_row(z, id, view);

  if (is_manual(z)) {
    // A manual zoom without a stored target shows the centre; that default isn't stored until a
    // slider edit is written.
    const Point stored = z.manual_target_point.value_or(Point{0.5, 0.5});
    double x = stored.x, y = stored.y;
    const auto x_row = slider_row(ctx, "Target X", x, "", 0.0, 1.0);
    panels::mark_item(view, "Target X");
    // Writes one axis and reads the other from the zoom as it is at the time of writing. With
    // {0.2, 0.8} stored, moving X to 0.6 gives {0.6, 0.8}; with no point stored it gives {0.6,
    // 0.5}.
    panels::edit_gesture(view, "zoom target x", x_row, on_zoom(id, [x](Zoom& m) {
                   m.manual_target_point = Point{x, m.manual_target_point ? m.manual_target_point->y : 0.5};
                 }));
    const auto y_row = slider_row(ctx, "Target Y", y, "", 0.0, 1.0);
    panels::mark_item(view, "Target Y");
    // Mirrors the X write: X is kept from the stored point, or 0.5 without one.
    panels::edit_gesture(view, "zoom target y", y_row, on_zoom(id, [y](Zoom& m) {
                   m.manual_target_point = Point{m.manual_target_point ? m.manual_target_point->x : 0.5, y};
                 }));
  }

  // The box flips this local, and the write carries the new value, not a toggle, so applying it
  // twice changes nothing more.
  bool disabled = z.is_disabled;
  if (panels::check_box(view, "Disabled", disabled))
    panels::discrete_edit(view, on_zoom(id, [disabled](Zoom& m) { m.is_disabled = disabled; }));
  bool instant = z.has_instant_animation;
  if (panels::check_box(view, "Instant animation", instant))
    panels::discrete_edit(view, on_zoom(id, [instant](Zoom& m) { m.has_instant_animation = instant; }));

  zoom_times_row(z.source_start_ms, z.source_end_ms);
  // Acts on the document's selection, not on the copy or its id.
  if (panels::button(view, "Remove zoom")) view.actions.delete_selection();
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
