#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vorelle::widgets::theme {
namespace {

std::atomic<std::uint64_t> apply_count{0};

ImVec4 vec(Rgba c) { return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }

PaletteSlot& slot_of(ui::Theme t) { return t == ui::Theme::Dark ? DARK_PALETTE : LIGHT_PALETTE; }

// The toolkit's style built from a palette over the default dark or light base.
ImGuiStyle style_from(const Palette& p) {
  ImGuiStyle s;
  if (p.dark) {
    ImGui::StyleColorsDark(&s);
  } else {
    ImGui::StyleColorsLight(&s);
  }
  const auto c = [&](std::size_t i) { return vec(p.colors[i]); };
  ImVec4* col = s.Colors;
  col[ImGuiCol_Text] = c(role::Text);
  col[ImGuiCol_TextDisabled] = c(role::MutedText);
  // Widget states: inactive, hovered and active fills; no border strokes.
  col[ImGuiCol_FrameBg] = c(role::Raised);
  col[ImGuiCol_FrameBgHovered] = c(role::HoverBg);
  col[ImGuiCol_FrameBgActive] = c(role::HoverBg);
  col[ImGuiCol_Button] = c(role::Raised);
  col[ImGuiCol_ButtonHovered] = c(role::HoverBg);
  col[ImGuiCol_ButtonActive] = c(role::HoverBg);
  col[ImGuiCol_Header] = c(role::HoverBg);  // open menus and combo boxes, selected rows
  col[ImGuiCol_HeaderHovered] = c(role::HoverBg);
  col[ImGuiCol_HeaderActive] = c(role::HoverBg);
  col[ImGuiCol_TextSelectedBg] = c(role::Accent);
  col[ImGuiCol_NavHighlight] = c(role::AccentHover);
  col[ImGuiCol_SliderGrab] = c(role::Text);
  col[ImGuiCol_SliderGrabActive] = c(role::Text);
  col[ImGuiCol_CheckMark] = c(role::Text);
  col[ImGuiCol_Separator] = c(role::MutedText);
  col[ImGuiCol_ChildBg] = c(role::Panel);   // faint background
  col[ImGuiCol_TableRowBgAlt] = c(role::Panel);
  col[ImGuiCol_WindowBg] = c(role::OverlayFill);
  col[ImGuiCol_Border] = c(role::OverlayStroke);
  col[ImGuiCol_PopupBg] = c(role::Panel);  // every menu and popup, in the panels' fill
  col[ImGuiCol_MenuBarBg] = c(role::WindowBg);  // panels
  col[ImGuiCol_TitleBg] = c(role::WindowBg);
  col[ImGuiCol_TitleBgActive] = c(role::WindowBg);
  col[ImGuiCol_ScrollbarBg] = c(role::WindowBg);  // sunken areas
  s.FrameBorderSize = 0;
  s.FrameRounding = 7;
  s.GrabRounding = 7;
  s.TabRounding = 7;
  s.ScrollbarRounding = 7;
  s.WindowRounding = 14;
  s.WindowBorderSize = 1;
  s.ChildRounding = 14;
  s.PopupRounding = 8;
  s.PopupBorderSize = 1;
  s.GrabMinSize = 12;
  return s;
}

}  // namespace

std::uint32_t pack(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
std::uint32_t color_u32(std::size_t i) { return pack(ACTIVE_PALETTE.color(i)); }

std::uint32_t unpremultiply(std::uint32_t c) { return ui::toolkit_color(ui::from_packed(c)); }

void tune_style(ImGuiStyle& style, TextSizes& sizes) {
  style.ItemSpacing = ImVec2(8, 8);
  style.FramePadding = ImVec2(12, 6);  // the buttons' padding
  style.WindowPadding = ImVec2(8, 8);  // menus and popups keep 8 points on each side
  // Floating scroll bars: thin, a faint handle in the text colour, no track.
  style.ScrollbarSize = 6;
  style.GrabMinSize = 24;
  const ImVec4 text = style.Colors[ImGuiCol_Text];
  const auto faded = [&](float alpha) { return ImVec4(text.x, text.y, text.z, alpha); };
  style.Colors[ImGuiCol_ScrollbarBg] = faded(0);
  style.Colors[ImGuiCol_ScrollbarGrab] = faded(0.15f);
  style.Colors[ImGuiCol_ScrollbarGrabHovered] = faded(0.35f);
  style.Colors[ImGuiCol_ScrollbarGrabActive] = faded(0.5f);
  sizes = TextSizes{};
}

std::uint64_t palette_apply_count() { return apply_count.load(); }

void apply_palette(ui::Context& ctx) {
  const Palette p = slot_of(ctx.effective_theme()).read();
  ACTIVE_PALETTE.write(p);
  ctx.make_current();
  // The toolkit keeps one style: the style of the theme in effect, tuned.
  ImGuiStyle style = style_from(p);
  TextSizes sizes;
  tune_style(style, sizes);
  ImGui::GetStyle() = style;
  ++apply_count;
}

bool sync_palette(ui::Context& ctx) {
  const Palette wanted = slot_of(ctx.effective_theme()).read();
  const Palette active = ACTIVE_PALETTE.read();
  if (wanted.dark == active.dark && wanted.colors == active.colors) return false;
  apply_palette(ctx);
  return true;
}

}  // namespace vorelle::widgets::theme
