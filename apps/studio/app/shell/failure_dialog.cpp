#include "app/shell/failure_dialog.h"

#include "app/base/quit_keys.h"
#include "app/screens/screen_window.h"
#include "app/shell/app.h"
#include "ui/modal.h"
#include "ui/window_scope.h"
#include "vl_core/log.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

namespace vorelle::shell {
namespace role = widgets::theme::role;

namespace {

// A text of `size` points at the layout cursor, wrapped at `wrap` (0: one line), as one item.
void text_item(float size, ui::Rgba color, const std::string& text, float wrap) {
  const ui::Vec2 m = widgets::text_size(size, text, wrap);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  widgets::painter().text({at.x, at.y}, size, color, text, std::nullopt, wrap);
  ImGui::Dummy(ImVec2(wrap > 0 ? wrap : m.x, m.y));
}

}  // namespace

void failure_title() {
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(10, 0));
  ImGui::SameLine(0, 0);
  text_item(16, widgets::palette().colors[role::Text], "Something went wrong", 0);
  ImGui::EndGroup();
}

void failure_header() {
  const widgets::theme::Palette p = widgets::palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ui::Rect square{{at.x, at.y}, {at.x + 40, at.y + 40}};
  widgets::painter().fill_rect(square, 7, p.colors[role::Raised]);
  const ui::Vec2 c = square.center();
  widgets::paint_icon(widgets::painter(), {{c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}}, widgets::Icon::Close,
                      p.colors[role::Danger]);
  ImGui::Dummy(ImVec2(40, 40));
  ImGui::SameLine();
  // Centred on the square's middle.
  const float title_h = widgets::text_size(16, "Something went wrong").y;
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, at.y + 20 - title_h / 2));
  failure_title();
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 40));
  ImGui::Dummy(ImVec2(0, 0));
}

ui::Response failure_ok_button(ui::Context& ctx) {
  // Right to left: the button ends at the content's right edge.
  const ui::Vec2 size = widgets::text_size(14, "OK");
  const float button_w = size.x + 2 * ImGui::GetStyle().FramePadding.x + 24;
  const float left = ImGui::GetCursorScreenPos().x;
  ImGui::SetCursorScreenPos(ImVec2(left + kFailureTextWidth - button_w, ImGui::GetCursorScreenPos().y));
  return widgets::primary_button(ctx, "OK");
}

ui::Response failure_dialog(ui::Context& ctx, const std::string& text) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 0));
  failure_header();
  widgets::space(14);
  text_item(13, widgets::palette().colors[role::MutedText], text, kFailureTextWidth);
  widgets::space(16);
  const ui::Response ok = failure_ok_button(ctx);
  ImGui::PopStyleVar();
  return ok;
}

void App::draw_alert(ui::Context& ctx) {
  using widgets::theme::color_u32;
  const std::string text = *alert;  // a later change of the text shows in the next frame
  // Whatever set the alert, the failure also reaches the log, once while it shows.
  if (logged_alert_ != alert) {
    vl::log::warn("vorelle::app", text);
    logged_alert_ = alert;
  }
  const bool on_start = std::holds_alternative<screens::screen::Start>(screen_);
  const ui::ModalLayer modal(ctx);
  screens::cover_window();
  // The orange item colour is opaque, as the timeline's items need it: at the modal backdrop's
  // opacity it tints the screen behind the alert instead of hiding it under one flat fill.
  const float tint = float(ui::kModalBackdrop.a) / 255.0f;
  ImGui::PushStyleColor(ImGuiCol_WindowBg,
                        on_start ? ImVec4(0, 0, 0, 0)
                                 : ui::style_color(ui::scaled(widgets::palette().colors[role::OrangeItem], tint)));
  bool backdrop_clicked = false;
  {
    const ui::WindowScope backdrop("##alert-backdrop", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    backdrop_clicked = ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0);
  }
  ImGui::PopStyleColor();

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + vp->Size.y / 2), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowFocus();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, color_u32(role::WindowBg));
  ImGui::PushStyleColor(ImGuiCol_Border, color_u32(role::Border));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22, 20));
  bool ok = false;
  {
    const ui::WindowScope window("##alert", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                                ImGuiWindowFlags_NoSavedSettings);
    if (window.visible) {
      const ui::Response r = failure_dialog(ctx, text);
      ok = r.clicked;
      dialog_buttons_["OK"] = r.rect;
      dialog_text_ = text;
      const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
      alert_frame_ = ui::Rect{{p.x, p.y}, {p.x + sz.x, p.y + sz.y}};
    }
  }
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);

  const ImVec2 m = ImGui::GetIO().MousePos;
  const bool outside = backdrop_clicked && alert_frame_ && !alert_frame_->contains({m.x, m.y});
  const bool bare_escape = !ImGui::GetIO().KeyCtrl && !ImGui::GetIO().KeyShift && !ImGui::GetIO().KeyAlt &&
                           !ImGui::GetIO().KeySuper;
  const bool no_popup = !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  const bool escape = !ok && !outside && bare_escape && no_popup && ctx.consume_key(ui::key::Escape);
  // OK is the alert's one button: Enter presses it, as it does every dialog's primary button.
  const bool enter = no_popup && (ctx.consume_key(ui::key::Enter) || ctx.consume_key(ui::key::KeypadEnter));
  // Ctrl+Q, which the editor behind would take, closes the alert and asks the editor to quit;
  // with no editor behind it (the start bar, a project that opens) it quits as the program's
  // quit does, keeping a recording that runs.
  editor::Editor* e = open_editor();
  const bool quits = base::take_quit_keys(ctx);
  if (quits && e) {
    e->quit_requested = true;
    ctx.request_repaint();
  } else if (quits) {
    quit_asking(ctx);
  }
  if (ok || outside || escape || enter || quits) {
    alert.reset();
    alert_frame_.reset();
    logged_alert_.reset();
  }
}

}  // namespace vorelle::shell
