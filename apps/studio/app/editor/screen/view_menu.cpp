// The view controls at the right end of the crop row (preview size, preview quality) and the
// output format menu.
#include "app/editor/screen/screen.h"

#include "ui/popup_menu.h"
#include "vl_engine/tracks/clip_animation.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::screen {
namespace {

using widgets::Icon;
// Changes how the preview is shown and which shape the video has. The size buttons only move a
// clamped scale, while the quality menu also marks the project for the automatic save. Choosing a
// format goes further: it takes a snapshot, refits a template's items from the old shape to the
// new one, stores the ratio and then reports the change, in that order.
constexpr float kScaleStep = 1.15f, kScaleMin = 0.5f, kScaleMax = 3.0f;
constexpr double kTemplateBase = 0.5625;  // template projects are laid out on 9:16

// Rejects a missing ratio, NaN, infinity, zero and negative values.
bool usable_ratio(const std::optional<double>& r) { return r && std::isfinite(*r) && *r > 0; }

void label(std::string_view text, ui::Rgba color) {
  const ui::Vec2 s = widgets::text_size(ImGui::GetFontSize(), text);
  // Read before Dummy, which reserves the text's space and moves the cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(s.x, s.y));
  widgets::painter().text({at.x, at.y}, ImGui::GetFontSize(), color, text);
}

}  // namespace

// Clamping makes the steps irreversible at the ends: 2.8 goes up to 3.0, and one step down from
// there gives about 2.61.
float preview_scale_up(float s) { return std::min(s * kScaleStep, kScaleMax); }
float preview_scale_down(float s) { return std::max(s / kScaleStep, kScaleMin); }

// The automatic save needs both `dirty` and `last_edit_at`, and counts its delay from the latter.
// No snapshot_step is taken here, unlike for a format change.
void set_preview_quality(editor::Editor& ed, bool performance) {
  ed.preview_performance = performance;
  ed.preview_rendered_at.reset();
  ed.dirty = true;
  ed.last_edit_at = ed.clock();
}

// The row fills from the right, so the first button placed stands rightmost. Each place() must
// come directly before its widget and be given that widget's size.
void view_controls(ui::Context& ctx, editor::Editor& ed, ui::RightToLeft& row) {
  row.place({8, 1});
  row.place(widgets::kSquareIconButtonSize);
  const ui::Response bigger = widgets::square_icon_button(ctx, Icon::ZoomIn, "Preview size +");
  mark(ed, "preview size +", bigger.rect);
  if (bigger.clicked) ed.preview_scale = preview_scale_up(ed.preview_scale);
  row.place(widgets::kSquareIconButtonSize);
  const ui::Response smaller = widgets::square_icon_button(ctx, Icon::ZoomOut, "Preview size \u2212");
  mark(ed, "preview size -", smaller.rect);
  if (smaller.clicked) ed.preview_scale = preview_scale_down(ed.preview_scale);
  const char* quality = ed.preview_performance ? "Performance" : "Full";
  row.place(widgets::dropdown_button_size(widgets::text_size(14, quality).x, true));
  const ui::Response q = widgets::dropdown_button(ctx, Icon::Settings, quality, true);
  widgets::hover_text(q, "Preview quality");
  mark(ed, "preview quality", q.rect);
  ui::popup_below(widgets::id_from("view", "quality"), q, 0, [&] { preview_quality_menu(ctx, ed); });
}

void preview_quality_menu(ui::Context& ctx, editor::Editor& ed) {
  label("Preview quality", widgets::palette().colors[widgets::theme::role::MutedText]);
  // Read once, so both rows show the same state; clicks take effect after both are drawn.
  const bool perf = ed.preview_performance;
  const ui::Response full = widgets::check_row(ctx, !perf, "Full");
  mark(ed, "quality Full", full.rect);
  const ui::Response performance = widgets::check_row(ctx, perf, "Performance");
  mark(ed, "quality Performance", performance.rect);
  if (full.clicked) set_preview_quality(ed, false);
  if (performance.clicked) set_preview_quality(ed, true);
  if (full.clicked || performance.clicked) ui::close_menu();
}

void choose_output_format(editor::Editor& ed, const OutputFormat& format) {
  ed.snapshot_step();
  vl_project::Project& p = ed.project();
  // The old ratio has to be read before it is overwritten below, since the refit needs both. A
  // format without a ratio counts as 0.5625 here: going from it to 16:9 refits from 0.5625 to
  // about 1.778.
  const std::optional<double> stored = p.config.output.aspect_ratio.ratio;
  const double old_aspect = usable_ratio(stored) ? *stored : kTemplateBase;
  const double new_aspect = format.ratio.value_or(kTemplateBase);
  // Only projects carrying the template key are refitted, and only their first scene.
  if (p.extra.contains("vlTemplate") && !p.scenes.empty())
    vl_engine::tracks::refit_items_to_aspect(p.scenes.front(), kTemplateBase, old_aspect, new_aspect);
  // The platform format (kept in the output group) holds only while the video stays 9:16.
  if (std::abs(new_aspect - kTemplateBase) > 0.01) p.config.output.extra.remove("vlFormat");
  p.config.output.aspect_ratio = vl_project::AspectRatio{format.ratio};
  ed.project_changed();
}

void output_format_menu(ui::Context& ctx, const std::optional<double>& current, editor::Editor& ed) {
  for (const OutputFormat& f : kOutputFormats) {
    // Exact comparison works because a chosen ratio is stored unchanged from this table. A ratio
    // that differs even slightly marks no row, and an empty one marks the format without a ratio.
    const bool marked = (!current && !f.ratio) || (current && f.ratio && *current == *f.ratio);
    const ui::Response r = widgets::check_row(ctx, marked, f.label);
    mark(ed, "format " + std::string(f.label), r.rect);
    if (r.clicked) {
      choose_output_format(ed, f);
      ui::close_menu();
    }
  }
}

}  // namespace vorelle::screen
