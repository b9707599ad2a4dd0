/*
 * Helpers for screens that fill the main viewport: placing and painting the window, centring text
 * and turning a background drag into a window move.
 */
#include "app/screens/screen_window.h"

#include "widgets/theme.h"

namespace vorelle::screens {

void cover_window() {
  // The position and size apply to the next window begun, so the call has to come directly before
  // it.
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
}

ImDrawList* paint_screen_background() {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(vp->Pos, ImVec2(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y),
                    widgets::theme::color_u32(widgets::theme::role::WindowBg));
  return dl;
}

void text_centred(ImDrawList* dl, float size, ImVec2 centre, std::uint32_t color, const std::string& s) {
  const ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, s.c_str());
  dl->AddText(ImGui::GetFont(), size, ImVec2(centre.x - ts.x / 2, centre.y - ts.y / 2), color, s.c_str());
}

void background_drag(ui::Context& ctx, bool& dragging) {
  if (!ImGui::IsMouseDown(0)) {
    dragging = false;
    return;
  }
  // Once `dragging` is set the test fails until the button is released, so one press sends a
  // single StartMove.
  if (!dragging && ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered() && ImGui::IsMouseDragging(0)) {
    dragging = true;
    ctx.send(ui::cmd::StartMove{});
  }
}

}  // namespace vorelle::screens
