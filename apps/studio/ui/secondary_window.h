#pragma once
// A secondary native window (the permissions window, for example): its own GLFW window and its
// own toolkit context, drawn from within the main window's frame update. Its OpenGL context
// shares objects with the main window's. The main window's contexts are current again after
// each call.

#include "ui/context.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct GLFWwindow;

namespace vorelle::ui {

struct SecondaryOptions {
  std::optional<Vec2> position;  // screen points; none: the window system places it
  bool decorated = true;
  bool transparent = false;
  bool resizable = true;
  bool always_on_top = false;
  bool focused = false;  // takes the focus when shown
};

class SecondaryWindow {
 public:
  // None when the window cannot be made. Call from the interface thread, with the main window's
  // OpenGL context current.
  static std::unique_ptr<SecondaryWindow> open(const std::string& title, Vec2 size,
                                               std::shared_ptr<RepaintSignal> repaint,
                                               const SecondaryOptions& options = {});
  ~SecondaryWindow();
  SecondaryWindow(const SecondaryWindow&) = delete;
  SecondaryWindow& operator=(const SecondaryWindow&) = delete;

  // Draws one frame of this window with `body`; false once it is to close (its close button,
  // unless the body cancelled the close, or a Close command).
  bool frame(const std::function<void(Context&)>& body);

 private:
  struct State;
  explicit SecondaryWindow(std::unique_ptr<State> s);
  std::unique_ptr<State> s_;
};

}  // namespace vorelle::ui
