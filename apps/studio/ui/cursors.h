#pragma once
// The pointer shapes our widgets ask for. The toolkit's own shapes keep their numbers; the ones
// it lacks (the grab hand) follow its last one, and the native runner draws them itself.

#include <imgui.h>

namespace vorelle::ui {

enum class Cursor : int {
  Arrow = ImGuiMouseCursor_Arrow,
  Text = ImGuiMouseCursor_TextInput,
  Hand = ImGuiMouseCursor_Hand,
  ResizeEW = ImGuiMouseCursor_ResizeEW,
  ResizeNS = ImGuiMouseCursor_ResizeNS,
  ResizeNESW = ImGuiMouseCursor_ResizeNESW,
  ResizeNWSE = ImGuiMouseCursor_ResizeNWSE,
  Grab = ImGuiMouseCursor_COUNT,
};

// The shape for the rest of this frame (the last caller wins).
inline void set_cursor(Cursor c) { ImGui::SetMouseCursor(static_cast<ImGuiMouseCursor>(c)); }
inline Cursor current_cursor() { return static_cast<Cursor>(ImGui::GetMouseCursor()); }

}  // namespace vorelle::ui
