#pragma once
// The system clipboard (text), for the toolkit's text fields and our copy buttons.

#include <optional>
#include <string>

struct ImGuiIO;
struct GLFWwindow;

namespace vorelle::ui {

// Routes the toolkit's clipboard through the window system.
void install_clipboard(ImGuiIO& io, GLFWwindow* window);

// The current context's clipboard (the window system's once installed; the toolkit's own
// in-process clipboard otherwise, as in headless tests).
void set_clipboard_text(const std::string& text);
std::optional<std::string> clipboard_text();

}  // namespace vorelle::ui
