/*
 * Lays out read-only text beside buttons that copy it, open it or show it as a QR code. The boxed
 * forms pass a closure to framed, which calls it with the inner width; the closure places the text
 * line first, then each button to its right, centred on the row. The time of the last copy lives
 * in the context's widget memory under an id made from the text, which is how the check mark lasts
 * over several frames.
 */
#include "widgets/copy_field.h"

#include "ui/clipboard.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/frame.h"
#include "widgets/system_open.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {

// The button width is that of icon_button_size(13), 13 + 12, and has to follow it if either number
// changes.
constexpr float kCopyButtonWidth = 25, kRowGap = 2;

// Margins are ordered left, right, top, bottom: 10 on the left, 6 on the right, none above or
// below.
FrameStyle box_frame(const widgets::theme::Palette& p) { return {p.colors[role::WindowBg], p.colors[role::Border], 1, 4, {10, 6, 0, 0}}; }

// The next item of a row of `row_h`, `gap` after the last one, centred for height `h`.
void next_in_row(float row_top, float row_h, float h) {
  // SameLine settles x only; y is then set from the row's top. A button 21 high in a row of 30
  // starts 4.5 down.
  ImGui::SameLine(0, kRowGap);
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_top + (row_h - h) / 2));
}

}  // namespace

std::string first_line_shown(std::string_view text) {
  const std::size_t lf = text.find('\n');
  std::string_view first = text.substr(0, lf);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  std::string out(first);
  // A line feed at the very end adds no mark: "a\n" gives "a", while "a\nb" gives "a …". Without a
  // line feed, substr has taken the whole text.
  if (lf != std::string_view::npos && lf + 1 < text.size()) out += " \u2026";
  return out;
}

void paint_qr(ui::Painter& painter, ui::Vec2 top_left, const QrMatrix& matrix) {
  painter.fill_rect({top_left, {top_left.x + kQrSide, top_left.y + kQrSide}}, 2, ui::kOpaqueWhite);
  for (const vl_image::QrSquare& s : vl_image::qr_dark_squares(matrix, top_left.x, top_left.y))
    painter.fill_rect({{s.left, s.top}, {s.right, s.bottom}}, 0, ui::kOpaqueBlack);
}

ui::Response copy_button(ui::Context& ctx, std::string_view text, std::string_view hover) {
  const std::uint32_t id = id_from("copy-button", text);
  const double now = ImGui::GetTime();
  const std::optional<double> copied_at = ctx.widget_memory().time(id);
  ui::Response r;
  // Both branches use the same id and size, so the row does not shift when the icon changes.
  if (copied_at && now - *copied_at < kCopiedSeconds) {
    const widgets::theme::Palette p = palette();
    r = allocate(ctx, icon_button_size(13), id);
    ui::Painter& pt = painter();
    if (r.hovered) pt.fill_rect(r.rect, 7, p.colors[role::Raised]);
    const ui::Vec2 c = r.rect.center();
    paint_icon(pt, {{c.x - 6.5f, c.y - 6.5f}, {c.x + 6.5f, c.y + 6.5f}}, Icon::Check, p.colors[role::Accent]);
    hover_text(r, "Copied");
    // The check mark has to disappear without any input, so another frame is requested while it
    // shows.
    ctx.request_repaint_after(std::chrono::milliseconds(250));
  } else {
    r = icon_button(ctx, Icon::Copy, 13, hover, palette().colors[role::Text], id);
  }
  // Clicks count in both branches, so copying again during the acknowledgement restarts its time.
  // The check mark first shows on the next frame, as the stored time was read above.
  if (r.clicked) {
    ui::set_clipboard_text(std::string(text));
    ctx.widget_memory().set_time(id, now);
  }
  return r;
}

void copy_field_row(ui::Context& ctx, std::string_view shown, ui::Rgba color, std::string_view full,
                    std::string_view hover, float available) {
  const std::uint32_t id = next_auto_id(ctx);
  const float width = available < 0 ? ImGui::GetContentRegionAvail().x : available;
  const float top = ImGui::GetCursorScreenPos().y;
  // A width of 200 leaves 173 for the text. Below 67 the minimum of 40 holds and the row grows
  // wider than its space.
  read_only_line(shown, id, std::max(width - kCopyButtonWidth - kRowGap, 40.0f), 30, 13, color, full);
  advance_auto_id(ctx);
  next_in_row(top, 30, icon_button_size(13).y);
  copy_button(ctx, full, hover);
}

void copy_field(ui::Context& ctx, std::string_view text, std::string_view hover) {
  const widgets::theme::Palette p = palette();
  const std::string shown = first_line_shown(text);
  framed(box_frame(p), [&](float width) { copy_field_row(ctx, shown, p.colors[role::Text], text, hover, width); });
}

void qr_code(ui::Context& ctx, std::string_view link, bool* qr_shown) {
  const widgets::theme::Palette p = palette();
  const std::uint32_t id = next_auto_id(ctx);
  // Room is kept for copy and open, plus the QR toggle if there is one: with three buttons, a
  // width of 300 leaves 300 - 81 = 219 for the link.
  const float buttons = qr_shown ? 3.0f : 2.0f;
  framed(box_frame(p), [&](float width) {
    const float top = ImGui::GetCursorScreenPos().y;
    const float h = icon_button_size(13).y;
    read_only_line(link, id, std::max(width - (kCopyButtonWidth + kRowGap) * buttons, 40.0f), 32, 13,
                   p.colors[role::Text], link);
    next_in_row(top, 32, h);
    copy_button(ctx, link, "Copy link");
    if (qr_shown) {
      next_in_row(top, 32, h);
      const bool on = *qr_shown;
      if (icon_button(ctx, Icon::QrCode, 13, on ? "Hide the QR code" : "Show a QR code to scan",
                      p.colors[on ? role::Accent : role::Text])
              .clicked)
        *qr_shown = !on;
    }
    next_in_row(top, 32, h);
    if (icon_button(ctx, Icon::OpenExternal, 13, "Open in the browser", p.colors[role::Text]).clicked)
      open_external(link);
  });
  // Advanced before the early returns, so the step is taken whether or not the symbol is shown. A
  // toggle clicked in the box above already counts in the test below.
  advance_auto_id(ctx);
  if (!qr_shown || !*qr_shown) return;
  space(8);
  const std::optional<QrMatrix> matrix = qr_matrix(link);
  if (!matrix) return;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Centres the symbol, or keeps it at the left edge when the area is narrower than it.
  const float left = at.x + std::max(0.0f, (ImGui::GetContentRegionAvail().x - kQrSide) / 2);
  ImGui::SetCursorScreenPos(ImVec2(left, at.y));
  // Painting does not move the layout cursor, so the Dummy reserves the symbol's space.
  ImGui::Dummy(ImVec2(kQrSide, kQrSide));
  paint_qr(painter(), {left, at.y}, *matrix);
}

}  // namespace vorelle::widgets
