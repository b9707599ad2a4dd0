/*
 * Turns a table of rows into widgets and carries their changes back into the project's
 * configuration. For each row draw_view checks the conditions and hands over to the helper for its
 * kind, which reads the value through the row's function pointers, draws it, records its rectangle
 * and commits a change. Switches and choices commit as discrete edits, sliders as gestures.
 * Conditions see a copy of the configuration from the start of the frame, whereas values are read
 * live.
 */
#include "app/editor/panels/sidebar/view_table.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/edit_patterns.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

void mark_control(const editor::EditorView& view, std::string_view name, ui::Rect r) {
  view.controls["inspector " + std::string(name)] = r;
}

// The setting row's switch sits at the right end of the row just drawn.
ui::Rect switch_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  const float cy = (a.y + b.y) / 2;
  const ui::Vec2 s = widgets::kToggleSwitchSize;
  return {{b.x - s.x, cy - s.y / 2}, {b.x, cy + s.y / 2}};
}

void switch_row(ui::Context& ctx, const editor::EditorView& view, const Control& c) {
  bool value = c.flag(view.project().config);
  const bool flipped = widgets::setting_row(ctx, c.label, c.subtitle, value);
  // Must directly follow the row, as switch_rect measures the last item drawn.
  mark_control(view, control_name(c), switch_rect());
  if (!flipped) return;
  discrete_config_edit(view, [set = c.set_flag, value](Config& k) { set(k, value); });
  if (c.after) c.after(view);
}

void slider_row(ui::Context& ctx, const editor::EditorView& view, const Control& c) {
  double value = c.number(view.project().config);
  const widgets::SliderResult r = widgets::field_with_label(ctx, c.label, value, c.min, c.max, c.reset, c.suffix);
  const std::string_view name = control_name(c);
  mark_control(view, name, r.slider.rect);
  if (c.reset) mark_control(view, std::string(name) + " Reset", r.reset_rect);
  // The name also identifies the gesture, so two sliders of one table need different control
  // names; `id` separates those whose labels repeat.
  config_gesture(view, "view " + std::string(name), r, [set = c.set_number, value](Config& k) { set(k, value); });
}

void choice_row(ui::Context& ctx, const editor::EditorView& view, const Control& c) {
  const ChoiceSpec& spec = *c.choice;
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, spec.shown(view.project().config), spec.labels, &rects);
  const std::string name(control_name(c));
  for (std::size_t i = 0; i < rects.size() && i < spec.labels.size(); ++i)
    mark_control(view, name + " " + spec.labels[i], rects[i]);
  if (!picked) return;
  discrete_config_edit(view, [choose = spec.choose, i = *picked](Config& k) { choose(k, i); });
  if (c.after) c.after(view);
}

}  // namespace

std::string_view control_name(const Control& c) { return c.id.empty() ? c.label : c.id; }

// Returns the first match, pointing into the caller's table. Titles are skipped so that a heading
// cannot hide a control with the same label.
const Control* find_row(std::span<const Control> rows, std::string_view name) {
  for (const Control& c : rows)
    if (c.row != Row::Title && control_name(c) == name) return &c;
  return nullptr;
}

// The snapshot comes before the write, so that undo returns to the old configuration.
void discrete_config_edit(const editor::EditorView& view, const ConfigWrite& write) {
  view.snapshot_step();
  write(view.project().config);
  view.project_changed();
}

bool config_gesture(const editor::EditorView& view, std::string_view control, const widgets::SliderResult& slider,
                    const ConfigWrite& write, bool resync) {
  const bool wrote =
      panels::edit_gesture(view, control, slider, [&view, &write](vl_project::Scene&) { write(view.project().config); });
  if (wrote && resync) view.playback.sync_timeline(view.session);
  return wrote;
}

void draw_view(ui::Context& ctx, const editor::EditorView& view, std::span<const Control> rows) {
  // A copy, so that a switch flipped halfway down does not make later rows appear or vanish until
  // the next frame.
  const Config at_start = view.project().config;
  bool disabled = false, closed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Control& c = rows[i];
    if (c.row == Row::AdvancedEnd) {
      closed = false;
      continue;
    }
    if (closed) continue;
    if (c.row == Row::DisableRest) {
      // Disabling starts at most once, which is why a single EndDisabled after the loop is enough.
      // A row of this kind must have a condition, as it is called without a null check.
      if (!disabled && c.shown(at_start, view)) {
        ImGui::BeginDisabled();
        disabled = true;
      }
      continue;
    }
    if (c.shown && !c.shown(at_start, view)) continue;
    ImGui::PushID(static_cast<int>(i));  // the row's place in its table, whatever is hidden
    switch (c.row) {
      case Row::Title: widgets::section_title(ctx, c.label); break;
      case Row::Hint: {
        widgets::hint_label(ctx, c.text ? c.text(view) : std::string(c.label));
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        mark_control(view, control_name(c), {{a.x, a.y}, {b.x, b.y}});
        break;
      }
      case Row::Switch: switch_row(ctx, view, c); break;
      case Row::Slider: slider_row(ctx, view, c); break;
      case Row::Choice: choice_row(ctx, view, c); break;
      case Row::Custom: c.custom(ctx, view); break;
      case Row::Advanced: {
        // ImGui shows only the part before "##" but uses the whole string as the header's
        // identity.
        const std::string label = std::string(c.label) + "##" + std::string(control_name(c));
        // While the header is closed, the rows after it are skipped until AdvancedEnd clears the
        // flag.
        closed = !ImGui::CollapsingHeader(label.c_str());
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        mark_control(view, control_name(c), {{a.x, a.y}, {b.x, b.y}});
        break;
      }
      case Row::DisableRest:
      case Row::AdvancedEnd: break;
    }
    ImGui::PopID();
  }
  if (disabled) ImGui::EndDisabled();
}

}  // namespace vorelle::sidebar
