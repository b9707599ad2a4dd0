#include "app/screens/start_popup.h"

#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::screens {
namespace role = widgets::theme::role;

std::optional<ui::Rect> anchored_popup(ui::Context& ctx, const char* id, const ui::Response& owner, ui::Vec2 anchor,
                                       ui::Vec2 pivot, const std::function<void()>& body) {
  const ImGuiID key = ImGui::GetID(id);
  // A press outside an open menu closes it at the end of that frame, before the release that
  // makes the click: remember at the press whether this click is to close the menu.
  if (owner.pressed) ctx.widget_memory().set_time(key, ImGui::IsPopupOpen(id) ? 1 : 0);
  if (owner.clicked) {
    const bool was_open = ctx.widget_memory().time(key).value_or(0) != 0;
    if (!was_open) ImGui::OpenPopup(id);
    else if (ImGui::IsPopupOpen(id)) ImGui::CloseCurrentPopup();
  }
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
  // Placed whole inside the window at the size it takes in this frame (what its rows measured in
  // the frame before), also while the window has yet to grow to hold it above the bar.
  char name[24];
  ImFormatString(name, sizeof name, "##Popup_%08x", key);  // the toolkit's name for a popup's window
  ImGuiWindow* drawn = ImGui::FindWindowByName(name);
  const ImVec2 size = drawn ? ImGui::CalcWindowNextAutoFitSize(drawn) : ImVec2(0, 0);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float x = std::clamp(anchor.x - pivot.x * size.x, 0.0f, std::max(0.0f, display.x - size.x));
  const float y = std::clamp(anchor.y - pivot.y * size.y, 0.0f, std::max(0.0f, display.y - size.y));
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, 6);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, widgets::theme::color_u32(role::OverlayFill));
  ImGui::PushStyleColor(ImGuiCol_Border, widgets::theme::color_u32(role::OverlayStroke));
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
  std::optional<ui::Rect> shown;
  const bool open = ImGui::BeginPopup(id);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  if (open) {
    // Text that wraps within the menu measures itself against the menu's width, which the first
    // frame (hidden) is still working out from the rows: the menu shows from its third frame,
    // laid out at its width.
    if (ImGui::IsWindowAppearing()) ImGui::GetCurrentWindow()->HiddenFramesCannotSkipItems = 2;
    body();
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    shown = ui::Rect{{p.x, p.y}, {p.x + s.x, p.y + s.y}};
    ImGui::EndPopup();
  }
  return shown;
}

ui::Vec2 above_bar(const ui::Rect& bar, float x) { return {x, bar.min.y - 8}; }

bool any_popup_open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); }

}  // namespace vorelle::screens
