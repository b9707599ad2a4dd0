/*
 * Draws the overlay for picking a window and answers its clicks, one show() call per frame. A
 * frame finds the highlighted window, the chosen one or else the one under the pointer, paints its
 * outline, label and panel, then tests the click against those same rectangles. WindowSelect
 * carries the choice, its first bounds, the aspect and the message between frames. Window bounds
 * are desktop coordinates and painting uses overlay coordinates, so show() converts both ways.
 */
#include "app/screens/recorder/window_select.h"

#include "app/screens/recorder/overlay_paint.h"
#include "vl_capture/win.h"
#include "widgets/area.h"
#include "widgets/rows.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::recorder::window_select {
namespace overlay = recorder::overlay;
namespace role = widgets::theme::role;

WindowSelect WindowSelect::make(const vl_platform::Desktop& desktop, ui::Rect rect) {
  WindowSelect w;
  for (auto& e : recorder::window_entries(desktop))
    if (e.on_screen) w.windows.push_back(std::move(e));
  w.rect = rect;
  return w;
}

// Gives "App  ·  Title  ·  800 × 600"; without a title the middle part falls away.
std::string label_text(const recorder::WindowEntry& w) {
  const std::string name = w.title.empty() ? w.app : w.app + "  \u00B7  " + w.title;
  return name + "  \u00B7  " + std::to_string(overlay::rounded(w.bounds.width)) + " \u00D7 " +
         std::to_string(overlay::rounded(w.bounds.height));
}

// The first match wins, so the list's order decides between overlapping windows; the edges count
// as inside.
const recorder::WindowEntry* window_at(const std::vector<recorder::WindowEntry>& windows, ui::Vec2 p) {
  for (const auto& w : windows) {
    const auto& b = w.bounds;
    if (p.x >= b.x && p.y >= b.y && p.x <= b.x + b.width && p.y <= b.y + b.height) return &w;
  }
  return nullptr;
}

// A 500 by 48 panel centred on the window, then pushed sideways into the overlay: centred at x 100
// over an overlay that begins at 0 it would start at -150, so it moves right by 150.
ui::Rect panel_rect(ui::Rect l, ui::Rect a) {
  const ui::Vec2 c = l.center();
  ui::Rect p{{c.x - 250, c.y - 24}, {c.x + 250, c.y + 24}};
  const float right = std::max(0.0f, a.min.x - p.min.x), left = std::max(0.0f, p.max.x - a.max.x);
  p.min.x += right - left;
  p.max.x += right - left;
  return p;
}

ui::Rect label_rect(ui::Rect l, ui::Rect a, float text_width) {
  const float w = std::max(120.0f, text_width + 2 * overlay::kPillMargin);
  const float bottom = a.max.y - 16;
  // The label's centre is 22 below the window unless the overlay ends there: with both bottoms at
  // 900 it is 884, not 922, and the label lies over the window.
  const float cy = std::isnan(bottom) ? l.max.y + 22 : std::min(l.max.y + 22, bottom);
  const float cx = l.center().x;
  ui::Rect r{{cx - w / 2, cy - 13}, {cx + w / 2, cy + 13}};
  const float right = std::max(0.0f, a.min.x - r.min.x), left = std::max(0.0f, r.max.x - a.max.x);
  r.min.x += right - left;
  r.max.x += right - left;
  return r;
}

namespace {

bool inside(ui::Rect r, ui::Vec2 p) { return p.x >= r.min.x && p.y >= r.min.y && p.x <= r.max.x && p.y <= r.max.y; }

// Buttons are 60 wide in steps of 64, so index 2 covers 136 to 196 of the panel. Five fit before
// the record button at 336; a sixth would end at 388.
ui::Rect aspect_button(const ui::Rect& panel, std::size_t i) {
  const ui::Vec2 at{panel.min.x + 8 + 64 * float(i), panel.min.y + 8};
  return {at, {at.x + 60, at.y + 32}};
}

ui::Rect record_button(const ui::Rect& panel) {
  const ui::Vec2 at{panel.min.x + 336, panel.min.y + 8};
  return {at, {at.x + 156, at.y + 32}};
}

void apply_aspect(WindowSelect& w, std::size_t i, const recorder::WindowEntry* h, const ResizeWindow& resize) {
  if (!w.chosen) {
    if (!h) return;
    w.chosen = *h;
  }
  // Kept from the first resize only: an aspect without a ratio goes back to these bounds however
  // many ratios came between.
  if (!w.initial_bounds) w.initial_bounds = w.chosen->bounds;
  const vl_capture::Rect allowed{w.rect.min.x, w.rect.min.y + 38.0, w.rect.width(), w.rect.height() - 38.0};
  const vl_capture::Rect target = ASPECTS[i].ratio
                                      ? vl_capture::win::fit_window_to_ratio(w.chosen->bounds, *ASPECTS[i].ratio, allowed)
                                      : *w.initial_bounds;
  // The bounds the resize reports are kept, not the ones asked for. Without a result the old
  // bounds and aspect stay and the message shows.
  const std::optional<vl_capture::Rect> taken = resize ? resize(w.chosen->process_id, w.chosen->bounds, target) : std::nullopt;
  if (taken) {
    w.chosen->bounds = *taken;
    w.aspect = i;
    w.message.reset();
  } else {
    w.message = std::string(kResizeMessage);
  }
}

}  // namespace

void show(ui::Context& ctx, WindowSelect& w, ui::Rect a, std::optional<ui::Vec2> origin, const ResizeWindow& resize,
          WindowOutcome& out) {
  const ui::Response r = widgets::sense(ctx, a, widgets::id_from("window-select", "click"));
  // Desktop = origin + (overlay point − the area's corner).
  const ui::Vec2 o = origin.value_or(w.rect.min);
  const std::optional<ui::Vec2> pointer = ctx.interaction().pointer();
  const auto to_desktop = [&](ui::Vec2 p) { return ui::Vec2{o.x + p.x - a.min.x, o.y + p.y - a.min.y}; };
  // A chosen window stays highlighted wherever the pointer goes. `h` points into `w.chosen` or
  // `w.windows`, so neither may be emptied before its last use.
  const recorder::WindowEntry* h = w.chosen ? &*w.chosen : pointer ? window_at(w.windows, to_desktop(*pointer)) : nullptr;
  overlay::backdrop(w.backdrop, a);
  ui::Painter& p = widgets::painter();
  const widgets::theme::Palette pal = widgets::palette();
  std::optional<ui::Rect> local, panel;
  if (!h) {
    p.fill_rect(a, 0, overlay::kDim);
    overlay::pill(p, {a.center().x, a.min.y + 60}, {400, 40}, 10, 14, "Click a window to record it \u00B7 Esc to cancel");
  } else {
    const auto& b = h->bounds;
    const ui::Vec2 lo{float(b.x) - o.x + a.min.x, float(b.y) - o.y + a.min.y};
    // Cut to the overlay, so the label and the panel are placed by the part of the window that
    // shows.
    local = ui::Rect{{std::max(lo.x, a.min.x), std::max(lo.y, a.min.y)},
                     {std::min(lo.x + float(b.width), a.max.x), std::min(lo.y + float(b.height), a.max.y)}};
    const ui::Rect l = *local;
    overlay::dim_around(p, a, l);
    const ui::Rgba accent = pal.colors[role::Accent];
    p.fill_rect(l, 8, ui::scaled(accent, 0.16f));
    p.stroke_rect({{l.min.x - 1.5f, l.min.y - 1.5f}, {l.max.x + 1.5f, l.max.y + 1.5f}}, 8, accent, 3);
    // A label wider than the overlay is shortened to fit it.
    const std::string label =
        widgets::fit_label(label_text(*h), a.width() - 2 * overlay::kPillMargin,
                           [&p](std::string_view s) { return p.measure_text(13, s).x; }).text;
    const ui::Rect lr = label_rect(l, a, p.measure_text(13, label).x);
    overlay::pill(p, lr.center(), {lr.width(), lr.height()}, 7, 13, label);
    panel = panel_rect(l, a);
    p.fill_rect(*panel, 10, pal.colors[role::OverlayFill]);
    p.stroke_rect(*panel, 10, pal.colors[role::OverlayStroke], 1, ui::StrokeAt::Inside);
    const bool dark = pal.dark != 0;
    for (std::size_t i = 0; i < ASPECTS.size(); ++i) {
      const ui::Rect br = aspect_button(*panel, i);
      const bool applied = w.aspect == i, hovered = pointer && inside(br, *pointer);
      if (applied) p.fill_rect(br, 2, dark ? ui::Rgba{44, 44, 44, 44} : ui::Rgba{0, 0, 0, 44});
      else if (hovered) p.fill_rect(br, 2, dark ? ui::Rgba{24, 24, 24, 24} : ui::Rgba{0, 0, 0, 24});
      const ui::Vec2 m = p.measure_text(13, ASPECTS[i].label);
      p.text({br.center().x - m.x / 2, br.center().y - m.y / 2}, 13,
             pal.colors[applied ? role::Inverse : role::MutedText], ASPECTS[i].label);
    }
    const ui::Rect rb = record_button(*panel);
    const bool rb_hovered = pointer && inside(rb, *pointer);
    p.fill_rect(rb, 2, pal.colors[rb_hovered ? role::AccentHover : role::Accent]);
    const ui::Rgba on = pal.colors[role::TextOnAccent];
    p.fill_circle({rb.min.x + 20, rb.center().y}, 6, on);
    const ui::Vec2 m = p.measure_text(14, "Record window");
    p.text({rb.min.x + 34, rb.center().y - m.y / 2}, 14, on, "Record window");
    if (w.message) {
      const ui::Vec2 c{panel->center().x, panel->max.y + 22};
      overlay::pill(p, c, {7 * float(w.message->size()) + 30, 26}, 7, 13, *w.message);
    }
  }
  if (r.clicked) {
    const std::optional<ui::Vec2> c = pointer;
    std::optional<std::size_t> aspect;
    if (c && panel)
      for (std::size_t i = 0; i < ASPECTS.size(); ++i)
        if (inside(aspect_button(*panel, i), *c)) aspect = i;
    // The aspect buttons come first because the panel lies over the window: a click on one would
    // else count as a click on the window and choose it for recording.
    if (aspect) {
      apply_aspect(w, *aspect, h, resize);
    } else if (c && h && ((panel && inside(record_button(*panel), *c)) || (local && inside(*local, *c)))) {
      out = outcome::Chosen{w.chosen ? *w.chosen : *h};
    } else {
      // A click beside the window and its buttons gives up the choice, and hovering picks again; a
      // window already resized keeps its new size.
      w.chosen.reset();
      w.initial_bounds.reset();
      w.aspect = 0;
      w.message.reset();
    }
  }
  // Read after the click, so Escape wins when both come in one frame.
  if (ctx.consume_key(ui::key::Escape)) out = outcome::Cancelled{};
  ctx.request_repaint();
}

}  // namespace vorelle::recorder::window_select
