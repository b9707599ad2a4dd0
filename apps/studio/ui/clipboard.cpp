/*
 * Plugs the window's GLFW clipboard into the toolkit's two callbacks, so that the set and get
 * helpers, which go through the current context, reach it; the window has to outlive its use
 * there.
 */
#include "ui/clipboard.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

namespace vorelle::ui {

void install_clipboard(ImGuiIO& io, GLFWwindow* window) {
  io.ClipboardUserData = window;
  io.SetClipboardTextFn = [](void* w, const char* text) { glfwSetClipboardString(static_cast<GLFWwindow*>(w), text); };
  io.GetClipboardTextFn = [](void* w) { return glfwGetClipboardString(static_cast<GLFWwindow*>(w)); };
}

void set_clipboard_text(const std::string& text) { ImGui::SetClipboardText(text.c_str()); }

std::optional<std::string> clipboard_text() {
  const char* t = ImGui::GetClipboardText();
  // No text at all gives nullopt; an empty text gives an empty string.
  if (!t) return std::nullopt;
  return std::string(t);
}

}  // namespace vorelle::ui
