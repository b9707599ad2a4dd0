/*
 * Small inspector controls that draw a widget and record its screen rectangle in view.controls
 * under "inspector " plus its label. Later code can find a control by that name, so changing a
 * label changes the key, and two controls with one label leave only the last rectangle.
 */
#include "app/editor/panels/controls.h"

#include "app/editor/editor_view.h"
#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::panels {

// TextUnformatted takes both ends of the text, so a percent sign is printed as it is and the view
// needs no terminating zero.
void muted_label(std::string_view text) {
  const ui::Rgba c = widgets::palette().colors[widgets::theme::role::MutedText];
  ImGui::PushStyleColor(ImGuiCol_Text, ui::toolkit_color(c));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

void danger_label(std::string_view text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const ui::Vec2 size = widgets::text_size(13, text, wrap);
  // The space is reserved with the size measured at the same wrap width the painter uses below; a
  // different width would let the text overrun its place.
  ImGui::Dummy(ImVec2(size.x, size.y));
  widgets::painter().text({at.x, at.y}, 13, widgets::palette().colors[widgets::theme::role::Danger], text, std::nullopt,
                          wrap);
}

// Reads the rectangle of ImGui's last item, so it must be called right after the widget it names,
// before another item is submitted.
void mark_item(const editor::EditorView& view, std::string_view name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  view.controls["inspector " + std::string(name)] = ui::Rect{{a.x, a.y}, {b.x, b.y}};
}

void mark_options(const editor::EditorView& view, std::span<const std::string> labels,
                  const std::vector<ui::Rect>& rects) {
  // Stops at the shorter of the two lists, so a label without a rectangle is not recorded.
  for (std::size_t i = 0; i < labels.size() && i < rects.size(); ++i)
    view.controls["inspector " + labels[i]] = rects[i];
}

std::optional<std::size_t> choice(ui::Context& ctx, const editor::EditorView& view, std::optional<std::size_t> selected,
                                  std::span<const std::string> labels) {
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, selected, labels, &rects);
  mark_options(view, labels, rects);
  return picked;
}

bool button(const editor::EditorView& view, std::string_view label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  // The view is copied into a string because ImGui expects a zero-terminated label. The label is
  // also the ImGui id, so two buttons in one id scope need different labels.
  const bool clicked = ImGui::Button(std::string(label).c_str());
  ImGui::EndDisabled();
  mark_item(view, label);
  return clicked && enabled;
}

bool mute_row(ui::Context& ctx, const editor::EditorView& view, bool& muted) {
  // Position and width are taken before the row is drawn, as drawing moves the cursor on.
  const ImVec2 row_at = ImGui::GetCursorScreenPos();
  const float row_width = ImGui::GetContentRegionAvail().x;
  const bool changed = widgets::setting_row(ctx, "Mute", "", muted);
  // The switch sits at the row's right edge, 6 points (and one item spacing) below its top.
  const float top = row_at.y + 6 + ImGui::GetStyle().ItemSpacing.y;
  const ui::Vec2 size = widgets::kToggleSwitchSize;
  view.controls["inspector Mute"] = {{row_at.x + row_width - size.x, top}, {row_at.x + row_width, top + size.y}};
  return changed;
}

void volume_row(ui::Context& ctx, const editor::EditorView& view, std::string_view control, double volume,
                const std::function<SceneWrite(double volume)>& write) {
  const auto r = widgets::field_with_label(ctx, "Volume", volume, 0.0, 2.0, 1.0, "");
  view.controls["inspector Volume"] = r.slider.rect;
  view.controls["inspector Volume Reset"] = r.reset_rect;
  // `write` is called each time the row is drawn, whether or not the slider moved. The playback
  // timeline is synced only when edit_gesture returns true.
  if (edit_gesture(view, control, r, write(volume))) view.playback.sync_timeline(view.session);
}

// `value` is flipped in place by ImGui, and the result tells whether that happened on this call.
bool check_box(const editor::EditorView& view, std::string_view label, bool& value) {
  const bool clicked = ImGui::Checkbox(std::string(label).c_str(), &value);
  mark_item(view, label);
  return clicked;
}

}  // namespace vorelle::panels
