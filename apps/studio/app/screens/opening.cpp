/*
 * Draws one frame of a running job's progress and reports a wish to cancel; stopping the job is
 * left to the caller. The counters and the stop flag come from the progress object shared with the
 * job, and the one thing changed here is the start time of the estimate. While there is no
 * countable work left, a spinner replaces the bar.
 */
#include "app/screens/opening.h"

#include "app/base/widgets.h"
#include "app/projects/open_targets.h"
#include "app/projects/progress_texts.h"
#include "app/screens/screen_window.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/theme.h"

#include <cstdio>

namespace vorelle::screens {
using widgets::theme::color_u32;
namespace role = widgets::theme::role;

std::optional<CancelOpening> draw_opening(ui::Context& ctx, screen::Opening& s) {
  std::optional<CancelOpening> out;
  const FilledScreen screen("##opening");
  ImDrawList* dl = screen.painter;
  const ImVec2 o = screen.origin, sz = screen.size;
  const float cx = screen.centre().x, cy = screen.centre().y;
  // Read once, so that the bar, the percentage and the detail text agree within a frame.
  const std::uint64_t done = s.progress->done, total = s.progress->total;
  // This also covers a total of 0, so the division below has a total above 0. The spinner frames
  // return before the Cancel button and Escape are reached.
  if (done >= total) {
    const float t = float(ImGui::GetTime());
    // An arc of 4.5 radians turning 5 radians a second, a full turn in about 1.3 s.
    dl->PathArcTo(ImVec2(cx, cy - 22), 10, t * 5, t * 5 + 4.5f, 20);
    dl->PathStroke(color_u32(role::MutedText), 0, 2.5f);
    text_centred(dl, 14, ImVec2(cx, cy + 10), color_u32(role::MutedText), "Opening " + projects::display_name(s.path));
    ctx.request_repaint_after(std::chrono::milliseconds(30));
    return out;
  }
  const double fraction = std::min(1.0, double(done) / double(total));
  const bool cancelling = s.progress->cancel.stop_requested();
  // The estimate starts with this job, not with an earlier job on the same path.
  if (!s.started) s.started = std::chrono::steady_clock::now();
  // Time spent on the spinner before the first bar does not count, because that branch returns
  // before the start is set.
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *s.started).count();
  const projects::OpeningKind kind = projects::opening_kind(s.path, s.appending);
  const projects::OpeningTexts texts = projects::opening_texts(s.path, kind);
  dl->AddRectFilled(o, ImVec2(o.x + sz.x, o.y + sz.y), IM_COL32(0, 0, 0, 100));
  const float w = std::min(400.0f, sz.x - 40), x0 = cx - w / 2, y0 = cy - 90;
  dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + 40, y0 + 40), color_u32(role::Raised), 7);
  base::paint_icon(dl, ui::Rect{{x0 + 11, y0 + 11}, {x0 + 29, y0 + 29}}, 31, color_u32(role::Accent));
  dl->AddText(ImGui::GetFont(), 15, ImVec2(x0 + 50, y0 + 2), color_u32(role::Text), texts.title.c_str());
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0 + 50, y0 + 22), color_u32(role::MutedText), texts.source.c_str());
  char pct[16];
  std::snprintf(pct, sizeof pct, "%.0f%%", fraction * 100);
  const ImVec2 ps = ImGui::GetFont()->CalcTextSizeA(15, FLT_MAX, 0, pct);
  dl->AddText(ImGui::GetFont(), 15, ImVec2(x0 + w - ps.x, y0 + 12), color_u32(role::Text), pct);
  const float by = y0 + 40 + 18;
  dl->AddRectFilled(ImVec2(x0, by), ImVec2(x0 + w, by + 6), color_u32(role::HoverBg), 2);
  // With 1 of 4 done, a bar 400 wide is filled for 100. It turns faint once a stop has been
  // requested.
  dl->AddRectFilled(ImVec2(x0, by), ImVec2(x0 + w * float(fraction), by + 6),
                    color_u32(cancelling ? role::FaintText : role::Accent), 2);
  const float dy = by + 6 + 10;
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0, dy), color_u32(role::MutedText),
              projects::detail_text(kind, done, total).c_str());
  const std::string time = projects::time_text(cancelling, fraction, elapsed);
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(12.5f, FLT_MAX, 0, time.c_str());
  dl->AddText(ImGui::GetFont(), 12.5f, ImVec2(x0 + w - ts.x, dy), color_u32(role::MutedText), time.c_str());
  const float sy = dy + 16 + 16;
  dl->AddLine(ImVec2(x0, sy), ImVec2(x0 + w, sy), color_u32(role::Border));
  const float fy = sy + 14;
  // The footer row: the note wraps left of the Cancel button, which stands at the row's right.
  ImGui::SetCursorScreenPos(ImVec2(x0, fy));
  // The note leaves 100 free: 80 for the button and 20 between them.
  widgets::hint_label(ctx, texts.note, w - 100);
  ImGui::SetCursorScreenPos(ImVec2(x0 + w - 80, fy));
  ImGui::BeginDisabled(cancelling);
  const bool cancel = widgets::secondary_button(ctx, "Cancel").clicked;
  // ImGui reports a disabled item as not hovered, so the tip goes away while cancelling.
  if (ImGui::IsItemHovered()) widgets::tooltip_text("Esc");
  ImGui::EndDisabled();
  // Escape is read outside the disabled block, so it can return the action again while the job is
  // still stopping.
  if (cancel || ctx.consume_key(ui::key::Escape)) out = CancelOpening{};
  // The counters move without any input event; without this the bar would stand still until the
  // next one.
  ctx.request_repaint_after(std::chrono::milliseconds(100));
  return out;
}

}  // namespace vorelle::screens
