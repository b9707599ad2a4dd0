#include "app/base/widgets.h"

#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace vorelle::base {

using namespace widgets;
using widgets::theme::color_u32;
namespace role = widgets::theme::role;

std::uint32_t tile_fill(bool dark, bool selected, bool hovered) {
  const int a = selected ? 44 : hovered ? 24 : 0;
  if (a == 0) return 0;
  return dark ? IM_COL32(a, a, a, a) : IM_COL32(0, 0, 0, a);
}

std::uint32_t line_color(bool dark) { return dark ? IM_COL32(30, 30, 30, 30) : IM_COL32(0, 0, 0, 30); }

void paint_icon(ImDrawList* dl, ui::Rect r, std::uint8_t icon, std::uint32_t color) {
  ui::DrawListPainter painter(dl);
  widgets::paint_icon(painter, r, static_cast<Icon>(icon), ui::from_packed(color));
}

// Named apart from the screens' helpers of the same shape: the build compiles several screen
// files as one, where those would silently win.
namespace {
// Text of `size` points in the current font (scaled when that font has another size), in lines
// of at most `wrap` points when it is given.
ImVec2 kit_text_size(std::string_view s, float size, float wrap = 0) {
  const ui::Vec2 v = widgets::text_size(size, s, wrap);
  return ImVec2(v.x, v.y);
}
void kit_text_at(ImDrawList* dl, ImVec2 at, float size, std::uint32_t color, std::string_view s, float wrap = 0) {
  dl->AddText(ImGui::GetFont(), size, at, color, s.data(), s.data() + s.size(), wrap);
}
std::uint32_t button_id(std::string_view s, std::uint8_t icon) {
  return ImGui::GetID(s.data(), s.data() + s.size()) ^ icon;
}
// The kit's allocation at a given corner.
ui::Response kit_clickable(ui::Context& ctx, ui::Vec2 at, ui::Vec2 size, std::uint32_t id) {
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
  return allocate(ctx, size, id);
}
void tooltip(const ui::Response& r, std::string_view text) { hover_text(r, text); }
// The width text wraps at in the window, `margins` less than the room left. A window that has no
// room yet (one measuring itself before it first shows) gets the text on one line, so that it
// does not ask for the height of a column one letter wide.
float wrap_width(float margins) {
  const float room = ImGui::GetContentRegionAvail().x;
  return room > 0 ? std::max(room - margins, 1.0f) : 0;
}
}  // namespace

ui::Response mode_tile(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, std::string_view caption, bool selected) {
  const ui::Response r = kit_clickable(ctx, at, {66, 46}, button_id(caption, icon));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (const std::uint32_t fill = tile_fill(widgets::theme::ACTIVE_PALETTE.is_dark(), selected, r.hovered))
    dl->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + 66, at.y + 46), fill, 2);
  const float cx = at.x + 33;
  paint_icon(dl, ui::Rect{{cx - 11, at.y + 16 - 11}, {cx + 11, at.y + 16 + 11}}, icon, color_u32(role::Inverse));
  const ImVec2 ts = kit_text_size(caption, 11);
  kit_text_at(dl, ImVec2(cx - ts.x / 2, at.y + 46 - 9 - ts.y / 2), 11, color_u32(role::MutedText), caption);
  return r;
}

void bar_divider(ui::Vec2 at) {
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + 1, at.y + 40),
                                            line_color(widgets::theme::ACTIVE_PALETTE.is_dark()));
}

float icon_link_button_width(std::string_view label) { return kit_text_size(label, 13).x + 44; }

ui::Response icon_link_button(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, std::string_view label,
                              std::string_view tip) {
  const float w = icon_link_button_width(label);
  const ui::Response r = kit_clickable(ctx, at, {w, 28}, button_id(label, icon));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (r.hovered) dl->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + w, at.y + 28), color_u32(role::InverseHoverBg), 2);
  const std::uint32_t fg = color_u32(r.hovered ? role::InverseHover : role::Inverse);
  const float cy = at.y + 14;
  paint_icon(dl, ui::Rect{{at.x + 17 - 7, cy - 7}, {at.x + 17 + 7, cy + 7}}, icon, fg);
  kit_text_at(dl, ImVec2(at.x + 32, cy - kit_text_size(label, 13).y / 2), 13, fg, label);
  tooltip(r, tip);
  return r;
}

void separator() {
  ImGui::Dummy(ImVec2(0, 3));
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float right = p.x + ImGui::GetContentRegionAvail().x;
  ImGui::Dummy(ImVec2(0, 1));
  ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x + 6, p.y + 0.5f), ImVec2(right - 6, p.y + 0.5f),
                                      line_color(widgets::theme::ACTIVE_PALETTE.is_dark()), 1);
  ImGui::Dummy(ImVec2(0, 3));
}

void group_caption(std::string_view caption) {
  const std::string upper = vl::unicode::to_upper(caption);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float h = ImGui::GetFrameHeight();
  const ImVec2 ts = kit_text_size(upper, 11);
  // A caption is a few words: a menu grows to hold it rather than cutting it off.
  ImGui::Dummy(ImVec2(std::max(ImGui::GetContentRegionAvail().x, 10 + ts.x + 10), h));
  kit_text_at(ImGui::GetWindowDrawList(), ImVec2(p.x + 10, p.y + (h - ts.y) / 2), 11,
              color_u32(widgets::theme::role::FaintText), upper);
}

void section_header(std::string_view title, bool first) {
  if (!first) separator();
  ImGui::Dummy(ImVec2(0, 2));
  group_caption(title);
  ImGui::Dummy(ImVec2(0, 2));
}

void status_note(std::string_view text) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // As far in on the right as a check row's label: the rows decide how wide a menu is.
  const float wrap = wrap_width(30 + 14);
  const ImVec2 ts = kit_text_size(text, 12, wrap);
  ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, ts.y));
  kit_text_at(ImGui::GetWindowDrawList(), ImVec2(p.x + 30, p.y), 12, color_u32(widgets::theme::role::MutedText), text,
              wrap);
}

ui::Response composer_button(ui::Context& ctx, ui::Vec2 at, std::uint8_t icon, bool selected, std::string_view tip) {
  const ui::Response r = kit_clickable(ctx, at, {30, 30}, button_id(tip, icon));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::size_t fill = selected ? (r.hovered ? role::AccentHover : role::Accent) : role::HoverBg;
  dl->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + 30, at.y + 30), color_u32(fill), 4);
  const float half = icon == 41 ? 9 : 7;
  const std::size_t fg = selected ? role::TextOnAccent : r.hovered ? role::Text : role::MutedText;
  paint_icon(dl, ui::Rect{{at.x + 15 - half, at.y + 15 - half}, {at.x + 15 + half, at.y + 15 + half}}, icon,
             color_u32(fg));
  tooltip(r, tip);
  return r;
}

}  // namespace vorelle::base
