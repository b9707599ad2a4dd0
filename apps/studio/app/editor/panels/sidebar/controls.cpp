/*
 * Draws the sidebar's small ImGui controls and records where they landed, so the editor knows a
 * control's rectangle under "inspector " plus its label. The single-item helpers read ImGui's
 * last-item rectangle, so the mark has to follow its widget before anything else is drawn; the
 * option row gets its rectangles from the widget itself.
 */
#include "app/editor/panels/sidebar/controls.h"

#include "app/editor/screen.h"
#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>

namespace vorelle::sidebar {

void muted_label(std::string_view text) {
  const ui::Rgba c = widgets::palette().colors[widgets::theme::role::MutedText];
  ImGui::PushStyleColor(ImGuiCol_Text, ui::toolkit_color(c));
  // Passing both ends lets the view point into a longer string without a terminating zero.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

void mark_item(editor::Editor& ed, std::string_view name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  editor::mark(ed, "inspector " + std::string(name), ui::Rect{{a.x, a.y}, {b.x, b.y}});
}

void mark_options(editor::Editor& ed, std::span<const std::string> labels, const std::vector<ui::Rect>& rects) {
  // Stops at the shorter list, so a label without a drawn rectangle gets no mark.
  for (std::size_t i = 0; i < labels.size() && i < rects.size(); ++i)
    editor::mark(ed, "inspector " + labels[i], rects[i]);
}

std::optional<std::size_t> choice(ui::Context& ctx, editor::Editor& ed, std::optional<std::size_t> selected,
                                  std::span<const std::string> labels) {
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, selected, labels, &rects);
  mark_options(ed, labels, rects);
  return picked;
}

bool button(editor::Editor& ed, std::string_view label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  // ImGui needs a zero-terminated label, which a string_view doesn't promise, hence the copy.
  const bool clicked = ImGui::Button(std::string(label).c_str());
  ImGui::EndDisabled();
  mark_item(ed, label);
  return clicked && enabled;
}

bool check_box(editor::Editor& ed, std::string_view label, bool& value) {
  const bool clicked = ImGui::Checkbox(std::string(label).c_str(), &value);
  mark_item(ed, label);
  return clicked;
}

}  // namespace vorelle::sidebar
