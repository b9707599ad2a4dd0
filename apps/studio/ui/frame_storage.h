#pragma once
// Memory of our own widgets kept in the toolkit context itself (so two contexts, as two tests
// in one process, never share it): the storage of the window every frame begins with.

#include <imgui.h>
#include <imgui_internal.h>

namespace vorelle::ui {

inline ImGuiStorage& frame_storage() {
  ImGuiWindow* w = ImGui::FindWindowByName("Debug##Default");
  return w ? w->StateStorage : ImGui::GetCurrentContext()->CurrentWindow->StateStorage;
}

}  // namespace vorelle::ui
