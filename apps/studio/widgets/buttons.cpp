/*
 * Draws push buttons in two ways. The text buttons go through one helper that leaves drawing and
 * clicks to ImGui::Button and differ in the colours they pass. The painted ones reserve a
 * rectangle with allocate first, then paint fill, icon and label according to the hover state it
 * returns. The size functions and the paint offsets describe the same layout, so a change to one
 * needs the other.
 */
#include "widgets/buttons.h"

#include "widgets/area.h"

#include <imgui.h>

#include <string>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {

ui::Rect square_at(ui::Vec2 centre, float side) {
  return {{centre.x - side / 2, centre.y - side / 2}, {centre.x + side / 2, centre.y + side / 2}};
}

// The toolkit's framed button at height 32 with a corner radius of 4.
ui::Response framed_button(ui::Context& ctx, std::string_view label, ui::Rgba text, ui::Rgba fill,
                           std::optional<ui::Rgba> border) {
  // The id is read before the button and advanced only after it, and it scopes the button so that
  // equal labels under different ids stay distinct to ImGui.
  const std::uint32_t id = next_auto_id(ctx);
  ImGui::PushID(static_cast<int>(id));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4);
  ImGui::PushStyleColor(ImGuiCol_Text, ui::style_color(text));
  ImGui::PushStyleColor(ImGuiCol_Button, ui::style_color(fill));
  // Counts the colours pushed, two without a border and three with one, because the pops below
  // must match the pushes exactly; the style variables go from one to two in the same way.
  int colors = 2;
  if (border) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    ImGui::PushStyleColor(ImGuiCol_Border, ui::style_color(*border));
    ++colors;
  }
  // ImGui does not show what follows "##" but hashes it, so an empty label still makes a usable
  // id. The copy also supplies the terminating zero that a string_view need not have.
  const std::string text_id = std::string(label) + "##kit";
  ui::Response r;
  // Width 0 lets ImGui fit the button to its label and padding. The hover and rectangle queries
  // below refer to the last item, so nothing may be submitted between them and the button.
  r.clicked = ImGui::Button(text_id.c_str(), ImVec2(0, 32));
  r.hovered = ImGui::IsItemHovered();
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  r.rect = {{a.x, a.y}, {b.x, b.y}};
  ImGui::PopStyleColor(colors);
  ImGui::PopStyleVar(border ? 2 : 1);
  ImGui::PopID();
  advance_auto_id(ctx);
  return r;
}

}  // namespace

// Leaves 6 on the left and right of the icon and 4 above and below: a side of 13 gives 25 by 21.
ui::Vec2 icon_button_size(float side) { return {side + 12, side + 8}; }
// The label starts at 34 and has 12 after it, which makes the 46; the chevron adds 18. A label 100
// wide gives 146, or 164 with the chevron.
ui::Vec2 dropdown_button_size(float label_width, bool chevron) { return {label_width + 46 + (chevron ? 18 : 0), 32}; }
// The label starts at 24 and is followed by 8.
ui::Vec2 sparkle_button_size(float label_width) { return {label_width + 32, 22}; }

ui::Response primary_button(ui::Context& ctx, std::string_view label) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  // A disabled area swaps the accent fill for the neutral one, while the text stays white.
  return framed_button(ctx, label, ui::kOpaqueWhite, p.colors[enabled ? role::Accent : role::HoverBg], std::nullopt);
}

ui::Response secondary_button(ui::Context& ctx, std::string_view label) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  // Text and fill are the same in both states; only the border tells an enabled area from a
  // disabled one.
  ui::Response r = framed_button(ctx, label, p.colors[role::Text], p.colors[role::HoverBg],
                                 p.colors[enabled ? role::FaintText : role::Border]);
  if (r.hovered && enabled) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return r;
}

ui::Response danger_button(ui::Context& ctx, std::string_view label) {
  const widgets::theme::Palette p = palette();
  const bool enabled = area_enabled();
  ui::Response r = framed_button(ctx, label, p.colors[role::Danger], p.colors[role::HoverBg],
                                 p.colors[enabled ? role::Danger : role::Border]);
  if (r.hovered && enabled) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return r;
}

ui::Response choice_button(ui::Context& ctx, std::string_view label, ChoiceLook look) {
  // Keeps and Asked look alike here, so the difference in what Enter does has to come from the
  // caller. Plain leaves the switch for the secondary button.
  switch (look) {
    case ChoiceLook::Keeps:
    case ChoiceLook::Asked: return primary_button(ctx, label);
    case ChoiceLook::Loses: return danger_button(ctx, label);
    case ChoiceLook::Plain: break;
  }
  return secondary_button(ctx, label);
}

ui::Response import_button(ui::Context& ctx, bool enabled) {
  // BeginDisabled opens a scope even when passed false, so EndDisabled has to run in both cases.
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = secondary_button(ctx, "Import");
  ImGui::EndDisabled();
  return r;
}

ui::Response icon_button(ui::Context& ctx, Icon icon, float side, std::string_view hover, ui::Rgba color) {
  return icon_button(ctx, icon, side, hover, color, next_auto_id(ctx));
}

ui::Response icon_button(ui::Context& ctx, Icon icon, float side, std::string_view hover, ui::Rgba color,
                         std::uint32_t id) {
  const widgets::theme::Palette p = palette();
  const ui::Response r = allocate(ctx, icon_button_size(side), id);
  ui::Painter& pt = painter();
  // The fill goes down before the icon because later shapes cover earlier ones.
  if (r.hovered) pt.fill_rect(r.rect, 7, p.colors[role::Raised]);
  paint_icon(pt, square_at(r.rect.center(), side), icon, r.hovered ? color : p.colors[role::MutedText]);
  hover_text(r, hover);
  return r;
}

ui::Response square_icon_button(ui::Context& ctx, Icon icon, std::string_view hover) {
  const widgets::theme::Palette p = palette();
  const ui::Response r = allocate(ctx, kSquareIconButtonSize);
  ui::Painter& pt = painter();
  if (r.hovered) pt.fill_rect(r.rect, 8, p.colors[role::Raised]);
  paint_icon(pt, square_at(r.rect.center(), 15), icon, p.colors[role::Text]);
  hover_text(r, hover);
  return r;
}

ui::Response dropdown_button(ui::Context& ctx, Icon icon, std::string_view label, bool chevron) {
  const widgets::theme::Palette p = palette();
  ui::Painter& pt = painter();
  // The label is measured before allocate because the button's width depends on it.
  const ui::Vec2 label_size = pt.measure_text(14, label);
  const ui::Response r = allocate(ctx, dropdown_button_size(label_size.x, chevron));
  const float cy = r.rect.center().y;
  if (r.hovered) pt.fill_rect(r.rect, 8, p.colors[role::Raised]);
  // An icon 15 wide centred at 19 spans 11.5 to 26.5, which leaves 7.5 before the label at 34.
  paint_icon(pt, square_at({r.rect.min.x + 19, cy}, 15), icon, p.colors[role::Text]);
  pt.text({r.rect.min.x + 34, cy - label_size.y / 2}, 14, p.colors[role::Text], label);
  if (chevron) paint_icon(pt, square_at({r.rect.max.x - 14, cy}, 10), Icon::ChevronDown, p.colors[role::MutedText]);
  return r;
}

ui::Response tool_button(ui::Context& ctx, Icon icon, bool active, std::string_view hover) {
  const widgets::theme::Palette p = palette();
  const ui::Response r = allocate(ctx, kToolButtonSize);
  ui::Painter& pt = painter();
  // Active wins over hovered, for the fill here and for the icon colour below, so an active tool
  // looks the same under the pointer.
  if (active)
    pt.fill_rect(r.rect, 9, p.colors[role::HoverBg]);
  else if (r.hovered)
    pt.fill_rect(r.rect, 9, p.colors[role::Raised]);
  const std::size_t fg = active ? role::AccentHover : r.hovered ? role::Text : role::MutedText;
  paint_icon(pt, square_at(r.rect.center(), 18), icon, p.colors[fg]);
  // The active mark is a dot in the top right corner: in a 40 by 40 button at the origin its
  // centre is (34, 7).
  if (active) pt.fill_circle({r.rect.max.x - 6, r.rect.min.y + 7}, 2.5f, p.colors[role::AccentHover]);
  hover_text(r, hover);
  return r;
}

ui::Response sparkle_button(ui::Context& ctx, std::string_view label) {
  const widgets::theme::Palette p = palette();
  ui::Painter& pt = painter();
  const ui::Vec2 label_size = pt.measure_text(12, label);
  const ui::Response r = allocate(ctx, sparkle_button_size(label_size.x));
  const float cy = r.rect.center().y;
  pt.fill_rect(r.rect, 4, p.colors[r.hovered ? role::AccentHover : role::Accent]);
  // The icon spans 8 to 19, so 5 remain before the label at 24.
  paint_icon(pt, square_at({r.rect.min.x + 13.5f, cy}, 11), Icon::Sparkle, ui::kOpaqueWhite);
  if (!label.empty()) pt.text({r.rect.min.x + 24, cy - label_size.y / 2}, 12, ui::kOpaqueWhite, label);
  return r;
}

ui::Response agent_cancel_button(ui::Context& ctx, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = secondary_button(ctx, "Cancel");
  hover_text(r, "Esc");
  ImGui::EndDisabled();
  return r;
}

ui::Response agent_clear_chat_button(ui::Context& ctx, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = icon_button(ctx, Icon::Restart, 16, "Clear chat", palette().colors[role::Text]);
  ImGui::EndDisabled();
  return r;
}

}  // namespace vorelle::widgets
