#include "widgets/check_rows.h"

#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {
// A check row's height, and where its label starts after the check mark's gutter.
constexpr float kRowHeight = 24, kLabelInset = 30;
}  // namespace

ui::Vec2 check_row_size(float label_width) { return {label_width + 44, kRowHeight}; }
ui::Vec2 toggle_chip_size(ui::Vec2 label_size) { return {label_size.x + 24, std::max(label_size.y, 16.0f) + 4}; }

ui::Response check_row(ui::Context& ctx, bool selected, std::string_view label) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  ui::Painter& pt = painter();
  const ui::Vec2 ts = pt.measure_text(14, label);
  const ui::Response r = allocate(ctx, check_row_size(ts.x), id_from("check-row", label));
  const float mid = r.rect.center().y;
  if (enabled && r.hovered) pt.fill_rect(r.rect, 2, p.colors[role::Raised]);
  if (selected)
    paint_icon(pt, {{r.rect.min.x + 15 - 6, mid - 6}, {r.rect.min.x + 15 + 6, mid + 6}}, Icon::Check,
               p.colors[enabled ? role::Accent : role::FaintText]);
  if (!label.empty())
    pt.text({r.rect.min.x + kLabelInset, mid - ts.y / 2}, 14, p.colors[enabled ? role::Text : role::FaintText], label);
  return r;
}

namespace {

constexpr float kRowEnd = 30;  // room after a menu row's label for a check mark or an arrow
constexpr ImU32 kClear = IM_COL32(0, 0, 0, 0);

// The row's rectangle from the layout cursor: as wide as the menu, as high as a check row.
ui::Rect next_row() {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float right = std::max(ImGui::GetCurrentWindow()->WorkRect.Max.x, at.x + 1);
  return {{at.x, at.y}, {right, at.y + kRowHeight}};
}

// What the row needs of the menu's width: the gutter, the label and room for an arrow.
float row_width(float label_width) { return kLabelInset + label_width + kRowEnd; }

// The check row's look over the toolkit's row, which draws nothing: fill, check mark, label.
void paint_row(ui::Rect row, std::string_view label, bool filled, bool checked, bool enabled) {
  const widgets::theme::Palette p = palette();
  ui::Painter& pt = painter();
  const float mid = row.center().y;
  if (enabled && filled) pt.fill_rect(row, 2, p.colors[role::Raised]);
  if (checked)
    paint_icon(pt, {{row.min.x + 15 - 6, mid - 6}, {row.min.x + 15 + 6, mid + 6}}, Icon::Check,
               p.colors[enabled ? role::Accent : role::FaintText]);
  const ui::Vec2 ts = pt.measure_text(14, label);
  pt.text({row.min.x + kLabelInset, mid - ts.y / 2}, 14, p.colors[enabled ? role::Text : role::FaintText], label);
}

// The toolkit's row colours cleared while it draws, so that only the look painted over it shows.
struct ClearRow {
  explicit ClearRow(bool text) : colors(text ? 5 : 3) {
    ImGui::PushStyleColor(ImGuiCol_Header, kClear);
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, kClear);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, kClear);
    if (!text) return;
    ImGui::PushStyleColor(ImGuiCol_Text, kClear);
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, kClear);
  }
  ~ClearRow() { ImGui::PopStyleColor(colors); }
  int colors;
};

}  // namespace

bool menu_item(std::string_view label, bool checked, bool enabled) {
  const std::string text(label);
  ImGui::PushID(text.c_str());
  const ui::Rect row = next_row();
  if (!enabled) ImGui::BeginDisabled();
  bool chosen = false;
  {
    // The toolkit's row gives the behaviour: the release chooses, the menu closes, the keys move
    // along the rows.
    const ClearRow clear(false);
    chosen = ImGui::Selectable("##row", false,
                               ImGuiSelectableFlags_SelectOnRelease | ImGuiSelectableFlags_SetNavIdOnHover |
                                   ImGuiSelectableFlags_NoPadWithHalfSpacing | ImGuiSelectableFlags_SpanAvailWidth,
                               ImVec2(row_width(painter().measure_text(14, label).x), kRowHeight));
  }
  paint_row(row, label, ImGui::IsItemHovered(), checked, enabled);
  if (!enabled) ImGui::EndDisabled();
  ImGui::PopID();
  return chosen;
}

SubMenu::SubMenu(std::string_view label, bool enabled) {
  const std::string text(label);
  const ui::Rect row = next_row();
  const bool was_open = ImGui::IsPopupOpen(ImGui::GetID(text.c_str()), ImGuiPopupFlags_None);
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  const bool hovered = ImGui::IsWindowHovered() && row.contains({pointer.x, pointer.y});
  // The menu fits the row's label after the gutter and the arrow, which the toolkit's entry
  // does not measure.
  ImGuiWindow* menu = ImGui::GetCurrentWindow();
  menu->DC.CursorMaxPos.x = std::max(menu->DC.CursorMaxPos.x, row.min.x + row_width(painter().measure_text(14, label).x));
  // The look is painted into this window before the sub-menu's window begins; the toolkit's
  // entry, drawn clear in the middle of the row's height, opens and closes the sub-menu.
  paint_row(row, label, hovered || was_open, false, enabled);
  const float arrow = 8;
  const ui::Vec2 tip{row.max.x - 10, row.center().y};
  painter().line({tip.x - arrow / 2, tip.y - arrow / 2}, tip, palette().colors[enabled ? role::Text : role::FaintText], 1.5f);
  painter().line({tip.x - arrow / 2, tip.y + arrow / 2}, tip, palette().colors[enabled ? role::Text : role::FaintText], 1.5f);
  pad_ = std::max(0.0f, (kRowHeight - ImGui::GetTextLineHeight()) / 2);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad_);
  {
    const ClearRow clear(true);
    open_ = ImGui::BeginMenu(text.c_str(), enabled);
  }
  if (!open_) end_row();
}

SubMenu::~SubMenu() {
  if (!open_) return;
  ImGui::EndMenu();
  end_row();
}

// The rest of the row's height, below the toolkit's entry.
void SubMenu::end_row() const { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad_); }

ui::Response toggle_chip(ui::Context& ctx, bool& value, std::string_view label, LabelWrap wrap, float font_size) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  ui::Painter& pt = painter();
  const float size = font_size > 0 ? font_size : ImGui::GetFontSize();
  const float wrap_width = std::max(ImGui::GetContentRegionAvail().x - 24, 1.0f);
  std::string shown(label);
  float text_wrap = wrap_width;
  if (wrap == LabelWrap::Truncate) {
    shown = fit_label(label, wrap_width, [&](std::string_view s) { return pt.measure_text(size, s).x; }).text;
    text_wrap = 0;
  }
  const ui::Vec2 ts = pt.measure_text(size, shown, text_wrap);
  ui::Response r = allocate(ctx, toggle_chip_size(ts), id_from("toggle-chip", label));
  if (r.clicked) {
    value = !value;
    r.changed = true;
  }
  const ui::Vec2 dot{r.rect.min.x + 8, r.rect.min.y + 2 + std::min(ts.y, 20.0f) / 2};
  const bool hot = r.hovered && enabled;
  if (value)
    pt.fill_circle(dot, 8, p.colors[hot ? role::AccentHover : role::Accent]);
  else
    pt.stroke_circle(dot, 7.25f, p.colors[hot ? role::MutedText : role::FaintText], 1.5f);
  pt.text({r.rect.min.x + 24, r.rect.min.y + 2}, size, p.colors[role::Text], shown, std::nullopt, text_wrap);
  return r;
}

}  // namespace vorelle::widgets
