#include "ui/modal.h"

#include "ui/input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::ui {
float modal_top(float screen_height) { return std::clamp(screen_height * 0.12f, 24.0f, 120.0f); }

void modal_backdrop(const char* id) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                                ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
  ImGui::End();
}

Modal::Modal(Context& ctx, std::string id, const ModalFrame& frame) : ctx_(&ctx), layer_(ctx) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  // The toolkit dims the screen when the frame is rendered, after every pushed colour is popped:
  // the backdrop's colour has to be the style's own.
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = style_color(kModalBackdrop);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, style_color(frame.fill));
  ImGui::PushStyleColor(ImGuiCol_Border, style_color(frame.border));
  colors_pushed_ = 2;
  ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, frame.radius);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.margin.x, frame.margin.y));
  style_pushed_ = 3;
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x / 2, vp->Pos.y + modal_top(vp->Size.y)), ImGuiCond_Always,
                          ImVec2(0.5f, 0));
  visible_ = ImGui::BeginPopupModal(id.c_str(), nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  if (!visible_) return;
  // The backdrop takes the pointer from every widget of ours drawn before it.
  ctx.interaction().interact(ImGui::GetID("##backdrop"),
                             {{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y}}, false);
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* self = ImGui::GetCurrentWindow();
  const ImRect inner = self->InnerRect;
  content_ = {{inner.Min.x + frame.margin.x, inner.Min.y + frame.margin.y},
              {inner.Max.x - frame.margin.x, inner.Max.y - frame.margin.y}};
  // Only the topmost popup closes on the backdrop: a menu of the dialog above it keeps its own
  // outside-click rule.
  const bool topmost = !g.OpenPopupStack.empty() && g.OpenPopupStack.back().Window == self;
  const ImVec2 press = g.IO.MouseClickedPos[0];
  const bool outside = press.x < self->Pos.x || press.y < self->Pos.y || press.x >= self->Pos.x + self->Size.x ||
                       press.y >= self->Pos.y + self->Size.y;
  if (topmost && ImGui::IsMouseClicked(0) && outside) should_close_ = true;
  if (topmost && ctx.consume_key(key::Escape)) should_close_ = escaped_ = true;
}

Modal::~Modal() {
  if (visible_) {
    // The frame takes its size from what the previous frame drew, and the backdrop fades in
    // over a few frames: until both have settled more frames are wanted, or a screen that
    // replaced a smaller one stays cut off until something else asks for a frame.
    const ImGuiWindow* self = ImGui::GetCurrentWindow();
    const ImVec2 reach{IM_FLOOR(ImMax(self->DC.CursorMaxPos.x, self->DC.IdealMaxPos.x) - self->DC.CursorStartPos.x),
                       IM_FLOOR(ImMax(self->DC.CursorMaxPos.y, self->DC.IdealMaxPos.y) - self->DC.CursorStartPos.y)};
    const bool resizing = reach.x != self->ContentSizeIdeal.x || reach.y != self->ContentSizeIdeal.y;
    if (resizing || ImGui::GetCurrentContext()->DimBgRatio < 1.0f) ctx_->request_repaint();
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(style_pushed_);
  ImGui::PopStyleColor(colors_pushed_);
}

}  // namespace vorelle::ui
