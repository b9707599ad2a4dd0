#pragma once
// The GLFW side of a native window: the window commands, and the callbacks that gather the raw
// input of a frame. Shared by the main window and the secondary windows.

#include "ui/context.h"
#include "ui/frame_waiter.h"

#include <imgui.h>

#include <array>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace vorelle::ui {

class GlfwWindow final : public Window {
 public:
  explicit GlfwWindow(GLFWwindow* w) : w_(w) {}
  void send(WindowCommand command) override;
  float pixels_per_point() const override;
  Vec2 inner_size() const override;
  std::optional<Vec2> inner_position() const override;
  std::optional<Vec2> monitor_size() const override;
  // The system move follows the pointer while the primary button is held.
  void follow_move();
  // Maps the window when it is not shown, without waiting for it to show.
  void show();

 private:
  Vec2 pointer_on_screen() const;
  GLFWwindow* w_;
  bool moving_ = false;
  Vec2 win_at_, grab_at_;
};

// What the callbacks gather between frames (the window's user pointer).
struct Gathered {
  Context* ctx = nullptr;
  FrameWaiter* waiter = nullptr;  // none: nobody waits on this window's events
  RawInput input;
  // The pointer's place as GLFW last reported it (GLFW's own idea of where it is).
  std::optional<Vec2> last_pointer;
  void add(InputEvent e);
};

void install_callbacks(GLFWwindow* w);

// Shows the frame drawn in `w`, unless the display's connection no longer works: the driver's
// swap on a broken connection never returns (vl_platform::display_connection_works).
void swap_buffers(GLFWwindow* w);

// The context every window of ours is made with: OpenGL 3.3 core, made through EGL. A window
// shares objects (textures, the font atlas) only with contexts of the same kind, so each window
// sets these hints for itself rather than trusting what an earlier window left.
void hint_context();
// hint_context() and the window's form.
void hint_window_form(bool decorated, bool transparent, bool always_on_top, bool resizable);

// The mouse cursor the toolkit asks for, with the shapes of ui/cursors.h (cursor_shapes.cpp).
class CursorShapes {
 public:
  CursorShapes();
  ~CursorShapes();
  void show(GLFWwindow* w, int imgui_cursor);
  // Lets go of the shapes without asking the window system to free them (it has gone).
  void forget() { shapes_.fill(nullptr); }

 private:
  std::array<GLFWcursor*, ImGuiMouseCursor_COUNT + 1> shapes_{};  // none: the arrow
  int shown_ = 0;
};

}  // namespace vorelle::ui
