#include "widgets/rows.h"

#include "vl_core/unicode.h"
#include "widgets/area.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {

constexpr float kAnimationSeconds = 1.0f / 12.0f;
constexpr const char* kEllipsis = "\u2026";

// How one button of a wrapping row looks.
struct ButtonFace {
  std::string text;
  float text_size = 13;
  ui::Rgba text_color;
  std::optional<ui::Rgba> fill;
  std::optional<ui::Rgba> border;
  float border_width = 1;
  ui::Vec2 min_size;
  std::string hover;
};

// Buttons laid out left to right, wrapping onto further lines, 6 points apart, each line as
// high as the interaction height at least and its items centred. The index clicked, if any.
template <class Face>
std::optional<std::size_t> wrapping_row(ui::Context& ctx, std::size_t count, Face face,
                                        std::vector<ui::Rect>* rects = nullptr) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float avail = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const float line_h = std::max(ImGui::GetFrameHeight(), 30.0f);
  const std::uint32_t base = next_auto_id(ctx);
  ui::Painter& pt = painter();
  std::optional<std::size_t> clicked;
  float x = origin.x, y = origin.y;
  for (std::size_t i = 0; i < count; ++i) {
    const ButtonFace f = face(i);
    const ui::Vec2 ts = pt.measure_text(f.text_size, f.text);
    const float w = std::max(f.min_size.x, ts.x + 2 * style.FramePadding.x);
    const float h = std::max(f.min_size.y, ts.y + 2 * style.FramePadding.y);
    if (x > origin.x && x + w > origin.x + avail) {
      x = origin.x;
      y += line_h + style.ItemSpacing.y;
    }
    const ui::Rect rect{{x, y + (line_h - h) / 2}, {x + w, y + (line_h + h) / 2}};
    const auto index = static_cast<std::uint32_t>(i);
    const ui::Response r = sense(ctx, rect, ImHashData(&index, sizeof index, base));
    if (rects) rects->push_back(rect);
    if (f.fill) pt.fill_rect(rect, 4, *f.fill);
    if (f.border) pt.stroke_rect(rect, 4, *f.border, f.border_width, ui::StrokeAt::Inside);
    pt.text({rect.center().x - ts.x / 2, rect.center().y - ts.y / 2}, f.text_size, f.text_color, f.text);
    hover_text(r, f.hover);
    if (r.clicked) clicked = i;
    x += w + 6;
  }
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(avail, y + line_h - origin.y));
  advance_auto_id(ctx);
  return clicked;
}

}  // namespace

float setting_row_left_width(float available) { return std::max(available - 60, 80.0f); }

ui::Rgba toggle_track_color(ui::Rgba off, ui::Rgba on, float t) { return ui::mix_linear(off, on, t); }

float toggle_knob_x(ui::Rect track, float t) { return (1 - t) * (track.min.x + 13) + t * (track.max.x - 13); }

float slider_rail_width(float available, bool has_default) {
  return std::max(has_default ? available - 64 : available, 80.0f);
}

float chip_label_limit(float available, float button_padding) {
  return std::max(available - 2 * button_padding - 4, 40.0f);
}

FittedLabel fit_label(std::string_view text, float limit, const MeasureWidth& width) {
  if (width(text) <= limit) return {std::string(text), false};
  FittedLabel out{kEllipsis, true};
  const std::size_t n = vl::unicode::scalar_count(text);
  for (std::size_t k = 1; k <= n; ++k) {
    std::string candidate(vl::unicode::trim_end(vl::unicode::take_scalars(text, k)));
    candidate += kEllipsis;
    if (width(candidate) <= limit) out.text = std::move(candidate);
  }
  return out;
}

void section_title(ui::Context& ctx, std::string_view text) {
  (void)ctx;
  space(6);
  wrapped_label(16, palette().colors[role::Text], text);
  space(4);
}

void wrapped_label(float size, ui::Rgba color, std::string_view text) {
  const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  ui::Painter& pt = painter();
  const ui::Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
  const ui::Vec2 ts = pt.measure_text(size, text, wrap);
  ImGui::Dummy(ImVec2(ts.x, ts.y));
  pt.text(at, size, color, text, std::nullopt, wrap);
}

void hint_label(ui::Context& ctx, std::string_view text) {
  (void)ctx;
  wrapped_label(13, palette().colors[role::MutedText], text);
}

ui::Response toggle_switch(ui::Context& ctx, bool& value) {
  const widgets::theme::Palette p = palette();
  const std::uint32_t id = next_auto_id(ctx);
  ui::Response r = allocate(ctx, kToggleSwitchSize, id);
  if (r.clicked) {
    value = !value;
    r.changed = true;
  }
  const float target = value ? 1.0f : 0.0f;
  const float t = ctx.widget_memory().animate(id, target, ImGui::GetIO().DeltaTime, kAnimationSeconds);
  if (t != target) ctx.request_repaint();
  ui::Painter& pt = painter();
  pt.fill_rect(r.rect, 13, toggle_track_color(p.colors[role::HoverBg], p.colors[role::Accent], t));
  pt.fill_circle({toggle_knob_x(r.rect, t), r.rect.center().y}, 10, ui::kOpaqueWhite);
  return r;
}

void setting_label(ui::Context&, float min_width, std::string_view title, std::string_view subtitle) {
  const widgets::theme::Palette p = palette();
  ui::Painter& pt = painter();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ui::Vec2 title_size = pt.measure_text(15, title, min_width);
  pt.text({at.x, at.y}, 15, p.colors[role::Text], title, std::nullopt, min_width);
  float height = title_size.y;
  if (!subtitle.empty()) {
    const float top = at.y + title_size.y + ImGui::GetStyle().ItemSpacing.y;
    pt.text({at.x, top}, 13, p.colors[role::MutedText], subtitle, std::nullopt, min_width);
    height = top + pt.measure_text(13, subtitle, min_width).y - at.y;
  }
  ImGui::Dummy(ImVec2(min_width, height));
}

bool setting_row(ui::Context& ctx, std::string_view title, std::string_view description, bool& value) {
  ui::Painter& pt = painter();
  space(6);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float avail = ImGui::GetContentRegionAvail().x;
  const float left = setting_row_left_width(avail);
  const ui::Vec2 title_size = pt.measure_text(15, title, left);
  const ui::Vec2 desc_size = description.empty() ? ui::Vec2{} : pt.measure_text(13, description, left);
  const float gap = description.empty() ? 0 : ImGui::GetStyle().ItemSpacing.y;
  const float column_h = title_size.y + gap + desc_size.y;
  const float row_h = std::max({ImGui::GetFrameHeight(), column_h, kToggleSwitchSize.y});
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + (row_h - column_h) / 2));
  setting_label(ctx, left, title, description);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + avail - kToggleSwitchSize.x,
                                   origin.y + (row_h - kToggleSwitchSize.y) / 2));
  const bool flipped = toggle_switch(ctx, value).changed;
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(avail, row_h));
  space(4);
  return flipped;
}

void read_gesture(SliderResult& out) {
  out.slider.hovered = ImGui::IsItemHovered();
  out.slider.rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                     {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  out.began = ImGui::IsItemActivated();
  out.held = ImGui::IsItemActive();
  out.ended = ImGui::IsItemDeactivated();
  out.slider.pressed = out.began;
  out.slider.dragging = out.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
}

SliderResult field_with_label(ui::Context& ctx, std::string_view label, double& value, double min, double max,
                              std::optional<double> default_value, std::string_view suffix) {
  const widgets::theme::Palette p = palette();
  space(6);
  wrapped_label(15, p.colors[role::Text], label);
  space(2);
  SliderResult out;
  std::string format = "%g";
  for (const char c : suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
  ImGui::PushID(static_cast<int>(next_auto_id(ctx)));
  ImGui::SetNextItemWidth(slider_rail_width(ImGui::GetContentRegionAvail().x, default_value.has_value()));
  out.slider.changed = ImGui::SliderScalar("##value", ImGuiDataType_Double, &value, &min, &max, format.c_str(),
                                           ImGuiSliderFlags_AlwaysClamp);
  read_gesture(out);
  ImGui::PopID();
  advance_auto_id(ctx);
  if (default_value) {
    ImGui::SameLine();
    const bool can_reset = std::abs(value - *default_value) > 1e-9;
    ui::Painter& pt = painter();
    const ui::Vec2 ts = pt.measure_text(13, "Reset");
    const float h = ImGui::GetFrameHeight();
    ImGui::BeginDisabled(!can_reset);
    const ui::Response r = allocate(ctx, {ts.x, h});
    painter().text({r.rect.min.x, r.rect.center().y - ts.y / 2}, 13,
                   p.colors[can_reset ? role::MutedText : role::FaintText], "Reset");
    ImGui::EndDisabled();
    out.reset_rect = r.rect;
    if (r.clicked) {
      value = *default_value;
      out.reset = true;
    }
  }
  space(4);
  return out;
}

std::optional<std::size_t> chip_row(ui::Context& ctx, std::optional<std::size_t> selected,
                                    std::span<const std::string> options) {
  const widgets::theme::Palette p = palette();
  const float limit = chip_label_limit(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().FramePadding.x);
  ui::Painter& pt = painter();
  const MeasureWidth width = [&pt](std::string_view s) { return pt.measure_text(13, s).x; };
  const auto clicked = wrapping_row(ctx, options.size(), [&](std::size_t i) {
    const bool on = selected == i;
    FittedLabel fitted = fit_label(options[i], limit, width);
    ButtonFace f;
    f.text = std::move(fitted.text);
    f.text_color = p.colors[on ? role::Text : role::MutedText];
    if (on) f.fill = p.colors[role::HoverBg];
    f.border = p.colors[on ? role::AccentHover : role::Border];
    f.border_width = on ? 1.5f : 1.0f;
    f.min_size = {44, 30};
    if (fitted.shortened) f.hover = options[i];
    return f;
  });
  if (clicked && clicked != selected) return clicked;
  return std::nullopt;
}

std::optional<std::size_t> choice_row(ui::Context& ctx, std::optional<std::size_t> selected,
                                      std::span<const std::string> options, std::vector<ui::Rect>* rects) {
  const widgets::theme::Palette p = palette();
  const ImGuiStyle& style = ImGui::GetStyle();
  const auto clicked = wrapping_row(ctx, options.size(), [&](std::size_t i) {
    const bool on = selected == i;
    ButtonFace f;
    f.text = options[i];
    f.text_size = ImGui::GetFontSize();
    f.text_color = p.colors[on ? role::Text : role::MutedText];
    f.fill = p.colors[on ? role::HoverBg : role::Raised];
    if (style.FrameBorderSize > 0) {
      f.border = ui::from_packed(ImGui::GetColorU32(ImGuiCol_Border));
      f.border_width = style.FrameBorderSize;
    }
    f.min_size = {0, 30};
    return f;
  }, rects);
  if (clicked && clicked != selected) return clicked;
  return std::nullopt;
}

}  // namespace vorelle::widgets
