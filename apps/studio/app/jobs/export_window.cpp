#include "app/jobs/export_window.h"

#include "app/base/quit_keys.h"
#include "app/editor/editor_view.h"
#include "app/jobs/export_results.h"
#include "app/jobs/export_run.h"
#include "app/jobs/labels.h"
#include "app/jobs/settings_dialog.h"
#include "ui/context.h"
#include "ui/frame_storage.h"
#include "ui/input.h"
#include "vl_services/device_id.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/progress.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace vorelle::jobs {
namespace {

// Between the window's frame and the bottom of the screen.
constexpr float kBottomMargin = 24;

ui::Rgba text_color() { return widgets::palette().colors[widgets::theme::role::Text]; }

// Right-aligned in the content width.
void align_right(std::string_view label) {
  const float w = ImGui::CalcTextSize(label.data(), label.data() + label.size()).x + ImGui::GetStyle().FramePadding.x * 2;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, kContentWidth - w));
}

// Enter presses a screen's primary button.
bool enter_pressed(ui::Context& ctx) {
  return ctx.consume_key(ui::key::Enter) || ctx.consume_key(ui::key::KeypadEnter);
}

// Where the settings' lines ended when last drawn, kept in the frame storage: their count
// under `key`, each end under `key` + 1 + its index.
std::vector<float> stored_row_ends(ImGuiID key) {
  std::vector<float> ends(static_cast<std::size_t>(std::max(ui::frame_storage().GetInt(key, 0), 0)));
  for (std::size_t i = 0; i < ends.size(); ++i) ends[i] = ui::frame_storage().GetFloat(key + 1 + ImGuiID(i), 0);
  return ends;
}
void store_row_ends(ImGuiID key, const std::vector<float>& ends) {
  ui::frame_storage().SetInt(key, static_cast<int>(ends.size()));
  for (std::size_t i = 0; i < ends.size(); ++i) ui::frame_storage().SetFloat(key + 1 + ImGuiID(i), ends[i]);
}

}  // namespace

float settings_view_height(float content, float limit, const std::vector<float>& row_ends) {
  if (content <= limit) return content;
  // Scrolled, the view ends below the last line it shows whole.
  float height = 0;
  for (const float end : row_ends)
    if (end <= limit) height = std::max(height, end);
  return height > 0 ? height : limit;
}

namespace {

// A view of what `body` draws that keeps the window within the screen: as tall as the body drew
// last frame, within the screen's room below this point less what the window draws under the
// view (as tall as last frame) and a margin above the screen's bottom. The modal sizes itself to
// its contents, so the room left in it measures nothing. Taller, the view scrolls, and its
// height ends below the last of the body's line ends that it shows whole. The caller ends it with
// `end_bounded_view` after what it draws under the view. `only_when_needed`: while the body fits,
// it is drawn in the window itself, as it was before any view.
struct BoundedView {
  ImGuiID below_key;
  float below_top;
};
BoundedView bounded_view(ui::Context& ctx, const char* id, float least, bool only_when_needed,
                         const std::function<void(std::vector<float>& row_ends)>& body) {
  const float room = ImGui::GetMainViewport()->Pos.y + ImGui::GetMainViewport()->Size.y -
                     ImGui::GetCursorScreenPos().y - ImGui::GetStyle().WindowPadding.y - kBottomMargin;
  ImGui::PushID(id);
  const ImGuiID below_key = ImGui::GetID("below");
  const ImGuiID key = ImGui::GetID("height");
  const ImGuiID rows_key = ImGui::GetID("rows");
  ImGui::PopID();
  const float limit = std::max(least, room - ui::frame_storage().GetFloat(below_key, 200));
  const float content = ui::frame_storage().GetFloat(key, limit);
  const float height = settings_view_height(content, limit, stored_row_ends(rows_key));
  float drawn = content;
  std::vector<float> row_ends;
  if (only_when_needed && content <= limit) {
    const float top = ImGui::GetCursorPosY();
    ImGui::BeginGroup();
    body(row_ends);
    ImGui::EndGroup();
    ui::frame_storage().SetFloat(key, std::max(ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y, 1.0f));
    return {below_key, ImGui::GetCursorPosY()};
  }
  // The view scrolls itself with the wheel, wherever the pointer is over it and whatever
  // modifier is held: the toolkit's own scrolling drops the wheel while Ctrl is down (it keeps
  // Ctrl for zooming), and Ctrl is often still down from the Ctrl+E that opened the window, and
  // it turns the wheel sideways with Shift, where this view has nothing to scroll.
  if (ImGui::BeginChild(id, ImVec2(kContentWidth, height), false, ImGuiWindowFlags_NoScrollWithMouse)) {
    const float wheel = ctx.scroll_points().y;
    if (wheel != 0 &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
      // Taken at the next frame's start, which is asked for now.
      ImGui::SetScrollY(std::clamp(ImGui::GetScrollY() - wheel, 0.0f, ImGui::GetScrollMaxY()));
      ctx.request_repaint();
    }
    body(row_ends);
    drawn = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    store_row_ends(rows_key, row_ends);
  }
  ImGui::EndChild();
  ui::frame_storage().SetFloat(key, std::max(drawn, 1.0f));
  return {below_key, ImGui::GetCursorPosY()};
}
void end_bounded_view(const BoundedView& v) { ui::frame_storage().SetFloat(v.below_key, ImGui::GetCursorPosY() - v.below_top); }

ui::Rect last_item_rect() {
  return {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
}

void settings_screen(ui::Context& ctx, Export& e, const editor::EditorView& view, bool device_known) {
  label(ctx, "Export", 18, text_color());
  widgets::space(4);
  const auto& canvas = view.session.canvas().canvas;
  const BoundedView v = bounded_view(ctx, "##export-settings", 160, false, [&](std::vector<float>& row_ends) {
    settings_dialog(ctx, e, canvas.width, canvas.height, device_known, &row_ends);
  });
  view.controls["export settings"] = last_item_rect();
  widgets::space(6);
  widgets::hint_label(ctx, length_hint(view.actions.timeline_end(), e.settings.fps));
  widgets::space(6);
  const float w = ImGui::CalcTextSize("Export").x + ImGui::CalcTextSize("Cancel").x +
                  ImGui::GetStyle().FramePadding.x * 4 + ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, kContentWidth - w));
  run(ctx, e, view, {});
  end_bounded_view(v);
}

void failure_screen(ui::Context& ctx, Export& e) {
  label(ctx, "Export failed", 15, text_color());
  widgets::space(2);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kContentWidth);
  ImGui::TextUnformatted(std::get<std::string>(*e.result).c_str());
  ImGui::PopTextWrapPos();
  widgets::space(10);
  align_right("Close");
  if (widgets::primary_button(ctx, "Close").clicked || enter_pressed(ctx)) e.dismiss_result();
}

void progress_block(ui::Context& ctx, Export& e) {
  const ProgressLine line = progress_line(e, std::chrono::steady_clock::now());
  widgets::progress_bar(ctx, line.fraction);
  widgets::space(4);
  widgets::hint_label(ctx, line.text);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.0f%%", double(line.fraction) * 100);
  ImGui::SameLine(kContentWidth - widgets::text_size(13, percent).x);
  label(ctx, percent, 13, widgets::palette().colors[widgets::theme::role::MutedText]);
  if (e.written) widgets::hint_label(ctx, shown(e.written->filename()) + " is written.");
  if (e.share_pending) widgets::hint_label(ctx, "The links to copy show here once it is uploaded.");
  widgets::space(10);
  align_right("Cancel");
  const ui::Response cancel = widgets::secondary_button(ctx, "Cancel");
  widgets::hover_text(cancel, "Esc");
  if (cancel.clicked) {
    if (e.starting()) {
      e.escape();
    } else if (e.running()) {
      if (e.cancel) e.cancel->request_stop();
    } else {
      e.stop_upload = true;
    }
  }
}

// Asked over a busy export when the user quits or closes the window. Cancelling loses the video
// being made, so as in every question that loses work, keeping it is the primary button and
// Enter's (Escape too, by the record's escape), and cancelling is a danger.
void leave_screen(ui::Context& ctx, Export& e, const editor::EditorView& view) {
  const bool quits = e.leave_asked == LeaveWhileExporting::Quit;
  label(ctx, quits ? "Quit while exporting?" : "Leave while exporting?", 15, text_color());
  widgets::space(4);
  widgets::wrapped_label(13, widgets::palette().colors[widgets::theme::role::MutedText],
                         "The video is not finished: cancelling the export leaves no file of it.", kContentWidth);
  widgets::space(12);
  const char* go = quits ? "Cancel export and quit" : "Cancel export and leave";
  const char* keep = "Keep exporting";
  const float w = ImGui::CalcTextSize(go).x + ImGui::CalcTextSize(keep).x + ImGui::GetStyle().FramePadding.x * 4 +
                  ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, kContentWidth - w));
  const ui::Response go_button = widgets::choice_button(ctx, go, widgets::ChoiceLook::Loses);
  ImGui::SameLine();
  const ui::Response keep_button = widgets::choice_button(ctx, keep, widgets::ChoiceLook::Keeps);
  ImGui::SetItemDefaultFocus();
  view.controls[std::string("export ") + go] = go_button.rect;
  view.controls[std::string("export ") + keep] = keep_button.rect;
  if (keep_button.clicked || enter_pressed(ctx)) e.answer_leave(false);
  else if (go_button.clicked) e.answer_leave(true);
}

void results_screen(ui::Context& ctx, Export& e, const editor::EditorView& view,
                    const std::optional<PreviewPicture>& preview, bool device_known) {
  const bool busy = results_busy(e);
  label(ctx, results_heading(e), 15, text_color());
  widgets::space(8);
  if (preview) {
    const ui::Vec2 size = preview_size(preview->aspect, kContentWidth, busy ? 220 : 150);
    ImGui::Image(preview->texture.id, ImVec2(size.x, size.y));
    widgets::space(12);
  }
  if (busy) return progress_block(ctx, e);
  // The results scroll where the screen is too low for them, and Done stays in reach below them.
  const BoundedView v = bounded_view(ctx, "##export-results", 120, true, [&](std::vector<float>&) {
    // The view is a window of its own: the rows wrap in the window's width as before.
    ImGui::PushItemWidth(kContentWidth);
    // The video was written, but not all of it as the project asks: said first, where it is read.
    for (const std::string& warning : e.warnings) {
      widgets::wrapped_label(13, widgets::palette().colors[widgets::theme::role::Danger], warning, kContentWidth);
      widgets::space(8);
    }
    export_results(ctx, e, device_known);
    ImGui::PopItemWidth();
  });
  view.controls["export results"] = last_item_rect();
  widgets::space(10);
  align_right("Done");
  const ui::Response done = widgets::primary_button(ctx, "Done");
  view.controls["export Done"] = done.rect;
  end_bounded_view(v);
  if (done.clicked || enter_pressed(ctx)) e.dismiss_result();
}

}  // namespace

ProgressLine progress_line(const Export& e, std::chrono::steady_clock::time_point now) {
  if (e.starting()) return {0, "Preparing\u2026"};
  if (e.running()) {
    // The video is whole: what is left is the wait for its details, at most a minute.
    if (e.written) return {e.share_pending ? 0.7f : 1.0f, "Writing the title and description\u2026"};
    if (!e.progress) return {0, "Preparing\u2026"};
    const double f = double(e.progress->done) / double(std::max<std::uint64_t>(e.progress->total, 1));
    const float shown = float(e.share_pending ? 0.7 * f : f);
    if (e.started && f > 0.02) {
      const double elapsed = std::chrono::duration<double>(now - *e.started).count();
      char text[96];
      std::snprintf(text, sizeof text, "Rendering the video \u00B7 about %.0fs left", elapsed / f - elapsed);
      return {shown, text};
    }
    return {shown, "Preparing\u2026"};
  }
  if (e.share_status) return {0.7f + 0.3f * e.share_status->fraction, e.share_status->text};
  return {0.7f, "Uploading\u2026"};
}

bool results_busy(const Export& e) { return e.busy() || (e.share_pending && e.share_status); }

std::string results_heading(const Export& e) {
  if (e.busy()) return e.share_pending ? "Exporting and sharing\u2026" : "Exporting\u2026";
  if (e.share_pending && e.share_status) return "Uploading\u2026";
  if (e.share_pending && e.share_result && std::holds_alternative<jobs::share::ShareLinks>(*e.share_result))
    return "Exported and shared";
  return "Export complete";
}

std::string length_hint(double end_ms, double fps) {
  char text[96];
  std::snprintf(text, sizeof text, "%.0fs of video at %g fps", end_ms / 1000, fps);
  return text;
}

ui::Vec2 preview_size(float aspect, float available, float max_height) {
  const float a = std::max(aspect, 0.1f);
  const float h = std::min(available / a, max_height);
  return {std::min(aspect * h, available), h};
}

void export_window(ui::Context& ctx, ui::Rect region, bool busy_or_finished, const editor::EditorView& view,
                   Export& record, std::optional<PreviewPicture> preview) {
  export_window(ctx, region, busy_or_finished, view, record, std::move(preview), vl_backend::device_id().has_value());
}

void export_window(ui::Context& ctx, ui::Rect, bool busy_or_finished, const editor::EditorView& view,
                   Export& record, std::optional<PreviewPicture> preview, bool device_known) {
  Export& e = record;
  ImGui::PushItemWidth(kContentWidth);
  ImGui::BeginGroup();
  // Ctrl+Q, which the editor behind the window would take: over a busy export it asks about the
  // export first; over the settings or a result, where nothing is lost, the quit goes on.
  if (base::take_quit_keys(ctx)) e.ask_to_leave(LeaveWhileExporting::Quit);
  if (e.leave_asked != LeaveWhileExporting::None) leave_screen(ctx, e, view);
  else if (!busy_or_finished) settings_screen(ctx, e, view, device_known);
  else if (e.result && std::holds_alternative<std::string>(*e.result)) failure_screen(ctx, e);
  else results_screen(ctx, e, view, preview, device_known);
  ImGui::EndGroup();
  ImGui::PopItemWidth();
}

}  // namespace vorelle::jobs
