/*
 * Draws the controls of a settings panel: titles, switches, labelled sliders and rows of chips.
 * Controls reserve or sense a rectangle and paint into it with the active palette, while values
 * stay with the caller and are changed through references or reported as results. Chips and
 * choices both run through wrapping_row, labelled sliders through value_slider, and settings
 * through setting_label and toggle_switch. Rows that hash or push an automatic id advance it
 * afterwards, so that the next control gets another one.
 */
#include "widgets/rows.h"

#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {

constexpr float kAnimationSeconds = 1.0f / 12.0f;
constexpr float kSliderValueGap = 8;  // between a slider's track and its value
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
  // An inert button takes the pointer's hover but no clicks.
  bool inert = false;
  // While hovered (and not inert): another text colour and a fill.
  std::optional<ui::Rgba> hover_text_color, hover_fill;
  // An icon centred 17 points from the left edge with the text starting 28 points in.
  std::optional<Icon> lead_icon;
  // The hover text of a delete box over the top-right corner; none without one.
  std::optional<std::string> delete_hover;
};

struct RowClicks {
  // Indexes of the buttons pressed in this frame, if any. For one button the delete box wins, so a
  // press on it does not also pick the chip.
  std::optional<std::size_t> clicked, delete_clicked;
};

constexpr float kDeleteBoxSide = 14;
constexpr float kDeleteBoxInset = 2;  // its centre, left of the right edge and below the top

// The delete box of a chip, sensed after the chip so that it lies on top; shown while the chip
// or the box is hovered. True when it was clicked.
bool delete_box(ui::Context& ctx, ui::Rect chip, bool chip_hovered, std::uint32_t id, const std::string& hover) {
  const widgets::theme::Palette p = palette();
  // For a chip ending at x = 100 with its top at y = 20, the centre is (98, 22) and the box covers
  // 91 to 105 by 15 to 29, so it sticks out by 5 on both sides.
  const ui::Vec2 c{chip.max.x - kDeleteBoxInset, chip.min.y + kDeleteBoxInset};
  const ui::Rect box{{c.x - kDeleteBoxSide / 2, c.y - kDeleteBoxSide / 2}, {c.x + kDeleteBoxSide / 2, c.y + kDeleteBoxSide / 2}};
  // Sensed before the visibility test: the part that sticks out of the chip can be hovered only
  // through the box itself.
  const ui::Response r = sense(ctx, box, id);
  if (!chip_hovered && !r.hovered) return false;
  ui::Painter& pt = painter();
  pt.fill_rect(box, 4, p.colors[r.hovered ? role::Danger : role::HoverBg]);
  pt.stroke_rect(box, 4, p.colors[role::Border], 1, ui::StrokeAt::Inside);
  const ui::Rect mark{{box.min.x + 3.5f, box.min.y + 3.5f}, {box.max.x - 3.5f, box.max.y - 3.5f}};
  paint_icon(pt, mark, Icon::Close, p.colors[r.hovered ? role::Text : role::MutedText]);
  hover_text(r, hover);
  return r.clicked;
}

// Buttons laid out left to right, wrapping onto further lines, 6 points apart, each line as
// high as the interaction height at least and its items centred.
template <class Face>
RowClicks wrapping_row(ui::Context& ctx, std::size_t count, Face face, std::vector<ui::Rect>* rects = nullptr) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float avail = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const float line_h = std::max(ImGui::GetFrameHeight(), 30.0f);
  // The whole row uses one automatic id; each button hashes its index with it, and the delete
  // boxes hash theirs with base + 1 to stay apart. The number of buttons thus does not affect the
  // ids of the controls that follow.
  const std::uint32_t base = next_auto_id(ctx);
  ui::Painter& pt = painter();
  RowClicks out;
  float x = origin.x, y = origin.y;
  for (std::size_t i = 0; i < count; ++i) {
    const ButtonFace f = face(i);
    const ui::Vec2 ts = pt.measure_text(f.text_size, f.text);
    const float w = std::max(f.min_size.x, ts.x + 2 * style.FramePadding.x);
    const float h = std::max(f.min_size.y, ts.y + 2 * style.FramePadding.y);
    // The first button of a line never wraps, so one wider than the row overflows it instead of
    // leaving an empty line. With 200 available, a 60 wide button at offset 150 would end at 210
    // and moves down.
    if (x > origin.x && x + w > origin.x + avail) {
      x = origin.x;
      y += line_h + style.ItemSpacing.y;
    }
    const ui::Rect rect{{x, y + (line_h - h) / 2}, {x + w, y + (line_h + h) / 2}};
    const auto index = static_cast<std::uint32_t>(i);
    const std::uint32_t id = ImHashData(&index, sizeof index, base);
    const ui::Response r = f.inert ? ctx.interaction().interact(id, rect, false) : sense(ctx, rect, id);
    const bool lit = r.hovered && !f.inert && area_enabled();
    if (rects) rects->push_back(rect);
    if (lit && f.hover_fill) pt.fill_rect(rect, 4, *f.hover_fill);
    else if (f.fill) pt.fill_rect(rect, 4, *f.fill);
    if (f.border) pt.stroke_rect(rect, 4, *f.border, f.border_width, ui::StrokeAt::Inside);
    const ui::Rgba text_color = lit && f.hover_text_color ? *f.hover_text_color : f.text_color;
    if (f.lead_icon) {
      const float cy = rect.center().y;
      paint_icon(pt, {{rect.min.x + 11, cy - 6}, {rect.min.x + 23, cy + 6}}, *f.lead_icon, text_color);
      pt.text({rect.min.x + 28, cy - ts.y / 2}, f.text_size, text_color, f.text);
    } else {
      pt.text({rect.center().x - ts.x / 2, rect.center().y - ts.y / 2}, f.text_size, text_color, f.text);
    }
    hover_text(r, f.hover);
    const bool deleted = f.delete_hover && area_enabled() && !f.inert &&
                         delete_box(ctx, rect, r.hovered, ImHashData(&index, sizeof index, base + 1), *f.delete_hover);
    if (deleted) out.delete_clicked = i;
    else if (r.clicked) out.clicked = i;
    x += w + 6;
  }
  // The buttons were placed by hand, so the cursor goes back to the start and one item covers all
  // lines. Two lines of 30 with a spacing of 8 reserve 68; an empty row still reserves one line.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(avail, y + line_h - origin.y));
  advance_auto_id(ctx);
  return out;
}

}  // namespace

// Leaves 60 for the switch column but does not go below 80: 300 gives 240, 100 gives 80.
float setting_row_left_width(float available) { return std::max(available - 60, 80.0f); }

ui::Rgba toggle_track_color(ui::Rgba off, ui::Rgba on, float t) { return ui::mix_linear(off, on, t); }

// The centre travels between points 13 inside either end; with the knob's radius of 10 that leaves
// 3 at the end. On a track from 0 to 50 it goes from 13 to 37.
float toggle_knob_x(ui::Rect track, float t) { return (1 - t) * (track.min.x + 13) + t * (track.max.x - 13); }

std::string slider_format(double min, double max, std::string_view suffix) {
  const double span = std::abs(max - min);
  // A wider range shows fewer decimals: a span of 100 gives 1 - 2, clamped to 0; a span of 1 gives
  // 1; 0.5 gives 1 + 1 = 2; and nothing shows more than 3. An empty or infinite span has no usable
  // logarithm and falls back to 2.
  const int decimals = span > 0 && std::isfinite(span) ? std::clamp(1 - int(std::floor(std::log10(span))), 0, 3) : 2;
  std::string format = "%." + std::to_string(decimals) + "f";
  // The result is used as a printf format, so a percent sign in the suffix is doubled to print as
  // itself: over a span of 100 the suffix "%" yields "%.0f%%".
  for (const char c : suffix) format += c == '%' ? std::string("%%") : std::string(1, c);
  return format;
}

float slider_rail_width(float available, bool has_default) {
  return std::max(has_default ? available - 64 : available, 80.0f);
}

float chip_label_limit(float available, float button_padding) {
  return std::max(available - 2 * button_padding - 4, 40.0f);
}

FittedLabel fit_label(std::string_view text, float limit, const MeasureWidth& width) {
  if (width(text) <= limit) return {std::string(text), false};
  // The ellipsis alone is the fallback, returned even when it too exceeds the limit.
  FittedLabel out{kEllipsis, true};
  const std::size_t n = vl::unicode::scalar_count(text);
  // Each prefix length is tried and the last one that fits is kept, so a too wide candidate does
  // not end the search; the cost is one measurement per character. Cutting by scalars keeps
  // multi-byte characters whole, and trimming turns "My file" cut after three into "My" plus the
  // ellipsis, with no space between.
  for (std::size_t k = 1; k <= n; ++k) {
    std::string candidate(vl::unicode::trim_end(vl::unicode::take_scalars(text, k)));
    candidate += kEllipsis;
    if (width(candidate) <= limit) out.text = std::move(candidate);
  }
  return out;
}

// Cuts at spaces and stops at the first candidate that is too wide, so "one two three" becomes
// "one two" plus the ellipsis if that still fits. Text without a space, or whose first word is
// already too wide, is left to fit_label, which may cut within a word.
FittedLabel fit_words(std::string_view text, float limit, const MeasureWidth& width) {
  if (width(text) <= limit) return {std::string(text), false};
  std::optional<std::string> best;
  for (std::size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', at + 1)) {
    std::string candidate(vl::unicode::trim_end(text.substr(0, at)));
    if (candidate.empty()) continue;
    candidate += kEllipsis;
    if (width(candidate) > limit) break;
    best = std::move(candidate);
  }
  if (!best) return fit_label(text, limit, width);
  return {std::move(*best), true};
}

void section_title(ui::Context& ctx, std::string_view text) {
  (void)ctx;
  space(6);
  wrapped_label(16, palette().colors[role::Text], text);
  space(4);
}

void wrapped_label(float size, ui::Rgba color, std::string_view text, float width) {
  const float wrap = std::max(1.0f, width > 0 ? width : ImGui::GetContentRegionAvail().x);
  ui::Painter& pt = painter();
  const ui::Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
  const ui::Vec2 ts = pt.measure_text(size, text, wrap);
  ImGui::Dummy(ImVec2(ts.x, ts.y));
  pt.text(at, size, color, text, std::nullopt, wrap);
}

void hint_label(ui::Context& ctx, std::string_view text, float width) {
  (void)ctx;
  wrapped_label(13, palette().colors[role::MutedText], text, width);
}

ui::Response toggle_switch(ui::Context& ctx, bool& value) {
  const widgets::theme::Palette p = palette();
  const std::uint32_t id = next_auto_id(ctx);
  ui::Response r = allocate(ctx, kToggleSwitchSize, id);
  if (r.clicked) {
    // Flipped before the target is computed, so the knob starts moving in the frame of the click.
    value = !value;
    r.changed = true;
  }
  const float target = value ? 1.0f : 0.0f;
  const float t = ctx.widget_memory().animate(id, target, ImGui::GetIO().DeltaTime, kAnimationSeconds);
  // Keeps frames coming until the knob arrives; without it the movement could stop halfway when no
  // input follows.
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
  // Reserves the full `min_width` even for short text, so what follows lines up. A title of 18,
  // spacing 8 and a subtitle of 16 reserve 42.
  ImGui::Dummy(ImVec2(min_width, height));
}

bool setting_row(ui::Context& ctx, std::string_view title, std::string_view description, bool& value) {
  ui::Painter& pt = painter();
  space(6);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float avail = ImGui::GetContentRegionAvail().x;
  const float left = setting_row_left_width(avail);
  const ui::Vec2 title_size = pt.measure_text(15, title, left);
  // Measured with the same sizes, width and gap as setting_label uses; if they differ, the column
  // is no longer centred in the row.
  const ui::Vec2 desc_size = description.empty() ? ui::Vec2{} : pt.measure_text(13, description, left);
  const float gap = description.empty() ? 0 : ImGui::GetStyle().ItemSpacing.y;
  const float column_h = title_size.y + gap + desc_size.y;
  const float row_h = std::max({ImGui::GetFrameHeight(), column_h, kToggleSwitchSize.y});
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + (row_h - column_h) / 2));
  setting_label(ctx, left, title, description);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + avail - kToggleSwitchSize.x,
                                   origin.y + (row_h - kToggleSwitchSize.y) / 2));
  const bool flipped = toggle_switch(ctx, value).changed;
  // Both parts moved the cursor themselves, so it returns to the start and one item of the row's
  // size sets where the layout goes on.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(avail, row_h));
  space(4);
  return flipped;
}

// Reads the toolkit's last item, so it has to follow the slider before any other item is added.
// `began` and `ended` mark the frames where the slider becomes active and stops being so, `held`
// the time in which it is active.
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

SliderResult value_slider(std::string_view id, double& value, double min, double max, std::string_view suffix,
                          float width) {
  const std::string format = slider_format(min, max, suffix);
  const auto shown = [&format](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), v);
    return std::string(buf);
  };
  ui::Painter& pt = painter();
  const float size = ImGui::GetFontSize();
  // Wide enough for either end of the range, so the track keeps its length while the value
  // changes.
  const float column = std::max(pt.measure_text(size, shown(min)).x, pt.measure_text(size, shown(max)).x);
  const std::string label = "##" + std::string(id);
  // The toolkit writes the number inside the track, where the thumb passes over it: it is drawn
  // beside the track instead, and only the text field a Ctrl+click opens shows in the track.
  const bool typing = ImGui::TempInputIsActive(ImGui::GetID(label.c_str()));
  // `typing` is read once so that push and pop agree, even if this very call opens the text field.
  if (!typing) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
  ImGui::SetNextItemWidth(std::max(width - kSliderValueGap - column, 1.0f));
  SliderResult out;
  // The number is rounded for the eye only: the value itself stays continuous.
  out.slider.changed = ImGui::SliderScalar(label.c_str(), ImGuiDataType_Double, &value, &min, &max, format.c_str(),
                                           ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  if (!typing) ImGui::PopStyleColor();
  read_gesture(out);
  const ui::Rect track = out.slider.rect;
  out.value_rect = {{track.max.x + kSliderValueGap, track.min.y}, {track.max.x + kSliderValueGap + column, track.max.y}};
  const std::string text = shown(value);
  const ui::Vec2 ts = pt.measure_text(size, text);
  pt.text({out.value_rect.max.x - ts.x, out.value_rect.center().y - ts.y / 2}, size, palette().colors[role::Text], text);
  return out;
}

SliderResult field_with_label(ui::Context& ctx, std::string_view label, double& value, double min, double max,
                              std::optional<double> default_value, std::string_view suffix) {
  const widgets::theme::Palette p = palette();
  space(6);
  wrapped_label(15, p.colors[role::Text], label);
  space(2);
  // Each field names its slider "value"; the pushed id keeps them apart.
  ImGui::PushID(static_cast<int>(next_auto_id(ctx)));
  SliderResult out = value_slider("value", value, min, max, suffix,
                                  slider_rail_width(ImGui::GetContentRegionAvail().x, default_value.has_value()));
  ImGui::PopID();
  advance_auto_id(ctx);
  if (default_value) {
    // After the value's column, which is no item of the layout.
    ImGui::SameLine(0, out.value_rect.max.x - out.slider.rect.max.x + ImGui::GetStyle().ItemSpacing.x);
    const bool can_reset = std::abs(value - *default_value) > 1e-9;
    ui::Painter& pt = painter();
    const ui::Vec2 ts = pt.measure_text(13, "Reset");
    const float h = ImGui::GetFrameHeight();
    // With nothing to reset the label is greyed out but still reserved, so the layout does not
    // shift.
    ImGui::BeginDisabled(!can_reset);
    const ui::Response r = allocate(ctx, {ts.x, h});
    painter().text({r.rect.min.x, r.rect.center().y - ts.y / 2}, 13,
                   p.colors[can_reset ? role::MutedText : role::FaintText], "Reset");
    ImGui::EndDisabled();
    out.reset_rect = r.rect;
    if (r.clicked) {
      // The number beside the track is already drawn and shows the new value in the next frame.
      // This does not set `slider.changed`, so callers learn of it from `reset`.
      value = *default_value;
      out.reset = true;
    }
  }
  space(4);
  return out;
}

ChipPick chip_list(ui::Context& ctx, const ChipList& list) {
  const widgets::theme::Palette p = palette();
  ui::Painter& pt = painter();
  const MeasureWidth width = [&pt](std::string_view s) { return pt.measure_text(13, s).x; };
  const std::size_t n = list.options.size();
  const RowClicks clicks = wrapping_row(ctx, n + (list.add ? 1 : 0), [&](std::size_t i) {
    ButtonFace f;
    // No option has index n, so it can stand for the add chip.
    if (i == n) {  // the trailing add chip
      f.text = std::string(list.add->label);
      f.min_size = {width(f.text) + 40, 30};
      f.inert = list.add->inert;
      const bool live = !f.inert && area_enabled();
      f.text_color = p.colors[live ? role::MutedText : role::FaintText];
      f.hover_text_color = p.colors[role::Text];
      f.hover_fill = p.colors[role::Raised];
      f.border = p.colors[role::Border];
      f.lead_icon = Icon::Plus;
      f.hover = std::string(list.add->hover);
      return f;
    }
    const bool on = list.current == i;
    FittedLabel fitted = fit_label(list.options[i], list.text_width, width);
    f.text = std::move(fitted.text);
    f.text_color = p.colors[on ? role::Text : role::MutedText];
    if (on) f.fill = p.colors[role::HoverBg];
    f.border = p.colors[on ? role::AccentHover : role::Border];
    f.border_width = on ? 1.5f : 1.0f;
    f.min_size = {44, 30};
    if (fitted.shortened) f.hover = list.options[i];
    if (list.deletable) f.delete_hover = "Delete " + list.options[i];
    return f;
  }, list.rects);
  ChipPick out;
  out.delete_requested = clicks.delete_clicked;
  // An unset click equals no index, so comparing the optional with n is enough. Clicking the chip
  // that is already current reports nothing.
  if (clicks.clicked == n && list.add) out.add_clicked = true;
  else if (clicks.clicked && clicks.clicked != list.current) out.selected = clicks.clicked;
  return out;
}

std::optional<std::size_t> chip_row(ui::Context& ctx, std::optional<std::size_t> selected,
                                    std::span<const std::string> options) {
  const float limit = chip_label_limit(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().FramePadding.x);
  return chip_list(ctx, {options, selected, limit, false, std::nullopt, nullptr}).selected;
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
  }, rects).clicked;
  // Pressing the selected option again counts as no choice.
  if (clicked && clicked != selected) return clicked;
  return std::nullopt;
}

}  // namespace vorelle::widgets
