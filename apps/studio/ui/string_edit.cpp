/*
 * Lets an ImGui text field edit a std::string in place.
 */
#include "ui/string_edit.h"

#include <imgui.h>

#include <string>

namespace vorelle::ui {

int grow_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* s = static_cast<std::string*>(data->UserData);
    s->resize(static_cast<std::size_t>(data->BufTextLen));
    // Resizing may have moved the characters, so ImGui needs the new pointer.
    data->Buf = s->data();
  }
  return 0;
}

}  // namespace vorelle::ui
