#include "ui/glfw_window.h"

#include "vl_platform/crtc_bounds.h"
#include "vl_platform/display_loss.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <imgui.h>

namespace vorelle::ui {

// Once the display or a window of ours is lost, nothing more is asked of the window system: a
// broken connection's requests fill Xlib's buffer for good, and GLFW's waits for an answer about
// a window destroyed under it end only when no other event comes.
void GlfwWindow::send(WindowCommand command) {
  if (vl_platform::display_lost()) return;
  std::visit(
      [this](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, cmd::Resize>) {
          glfwSetWindowSize(w_, static_cast<int>(c.size.x + 0.5f), static_cast<int>(c.size.y + 0.5f));
        } else if constexpr (std::is_same_v<C, cmd::Move>) {
          glfwSetWindowPos(w_, static_cast<int>(c.position.x), static_cast<int>(c.position.y));
        } else if constexpr (std::is_same_v<C, cmd::Decorated>) {
          glfwSetWindowAttrib(w_, GLFW_DECORATED, c.on ? GLFW_TRUE : GLFW_FALSE);
        } else if constexpr (std::is_same_v<C, cmd::Resizable>) {
          glfwSetWindowAttrib(w_, GLFW_RESIZABLE, c.on ? GLFW_TRUE : GLFW_FALSE);
        } else if constexpr (std::is_same_v<C, cmd::AlwaysOnTop>) {
          glfwSetWindowAttrib(w_, GLFW_FLOATING, c.on ? GLFW_TRUE : GLFW_FALSE);
        } else if constexpr (std::is_same_v<C, cmd::Title>) {
          glfwSetWindowTitle(w_, c.text.c_str());
        } else if constexpr (std::is_same_v<C, cmd::Focus>) {
          show();
          if (!vl_platform::display_lost()) glfwFocusWindow(w_);
        } else if constexpr (std::is_same_v<C, cmd::StartMove>) {
          int wx = 0, wy = 0;
          glfwGetWindowPos(w_, &wx, &wy);
          win_at_ = {static_cast<float>(wx), static_cast<float>(wy)};
          grab_at_ = pointer_on_screen();
          moving_ = true;
        }
        // Close: the context ends the loop after the next frame.
      },
      command);
}

float GlfwWindow::pixels_per_point() const {
  float x = 1, y = 1;
  glfwGetWindowContentScale(w_, &x, &y);
  return x > 0 ? x : 1.0f;
}

void GlfwWindow::show() {
  // The visibility is asked of the server: a window destroyed under us is known lost after it.
  if (glfwGetWindowAttrib(w_, GLFW_VISIBLE) || vl_platform::display_lost()) return;
  // Mapped without glfwShowWindow, whose wait for the window's visibility restarts with each
  // event that comes meanwhile (the interface's wake-ups) and would never end for a window
  // destroyed under it.
  Display* d = glfwGetX11Display();
  XMapWindow(d, glfwGetX11Window(w_));
  XFlush(d);
}

Vec2 GlfwWindow::inner_size() const {
  if (vl_platform::display_lost()) return {};
  int x = 0, y = 0;
  glfwGetWindowSize(w_, &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<Vec2> GlfwWindow::inner_position() const {
  if (vl_platform::display_lost()) return std::nullopt;
  int x = 0, y = 0;
  glfwGetWindowPos(w_, &x, &y);
  return Vec2{static_cast<float>(x), static_cast<float>(y)};
}

namespace {
// Where `m` lies on the screen. A monitor of GLFW's without a CRTC is the whole screen of a
// server without XRandR monitors, which GLFW describes without asking the server.
std::optional<vl_platform::PixelRect> monitor_bounds(GLFWmonitor* m) {
  if (const RRCrtc crtc = glfwGetX11Adapter(m)) return vl_platform::crtc_bounds(glfwGetX11Display(), crtc);
  const GLFWvidmode* mode = glfwGetVideoMode(m);
  if (!mode) return std::nullopt;
  return vl_platform::PixelRect{0, 0, mode->width, mode->height};
}
}  // namespace

std::optional<Vec2> GlfwWindow::monitor_size() const {
  // The monitor holding the window's centre; the primary one when none does.
  const std::optional<Vec2> at = inner_position();
  if (!at) return std::nullopt;
  const Vec2 size = inner_size();
  const Vec2 centre{at->x + size.x / 2, at->y + size.y / 2};
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  std::optional<vl_platform::PixelRect> chosen;
  for (int i = 0; i < count && !chosen; ++i) {
    const auto b = monitor_bounds(monitors[i]);
    if (b && centre.x >= b->x && centre.y >= b->y && centre.x < b->x + b->width && centre.y < b->y + b->height) chosen = b;
  }
  if (!chosen)
    if (GLFWmonitor* primary = glfwGetPrimaryMonitor()) chosen = monitor_bounds(primary);
  if (!chosen) return std::nullopt;
  return Vec2{static_cast<float>(chosen->width), static_cast<float>(chosen->height)};
}

Vec2 GlfwWindow::pointer_on_screen() const {
  int wx = 0, wy = 0;
  double cx = 0, cy = 0;
  glfwGetWindowPos(w_, &wx, &wy);
  glfwGetCursorPos(w_, &cx, &cy);
  return {static_cast<float>(wx + cx), static_cast<float>(wy + cy)};
}

void GlfwWindow::follow_move() {
  if (!moving_) return;
  if (glfwGetMouseButton(w_, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
    moving_ = false;
    return;
  }
  const Vec2 now = pointer_on_screen();
  glfwSetWindowPos(w_, static_cast<int>(win_at_.x + now.x - grab_at_.x), static_cast<int>(win_at_.y + now.y - grab_at_.y));
}

void Gathered::add(InputEvent e) {
  input.events.push_back(std::move(e));
  if (waiter) waiter->note_input();
}

namespace {
Gathered& gathered(GLFWwindow* w) { return *static_cast<Gathered*>(glfwGetWindowUserPointer(w)); }
void wake(GLFWwindow* w) {
  if (gathered(w).waiter) gathered(w).waiter->note_input();
}
ev::Modifiers modifiers(int mods) {
  return {(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0,
          (mods & GLFW_MOD_SUPER) != 0};
}
}  // namespace

void install_callbacks(GLFWwindow* w) {
  glfwSetCursorPosCallback(w, [](GLFWwindow* w, double x, double y) {
    const Vec2 at{static_cast<float>(x), static_cast<float>(y)};
    gathered(w).last_pointer = at;
    gathered(w).add(ev::PointerMoved{at});
  });
  glfwSetCursorEnterCallback(w, [](GLFWwindow* w, int entered) {
    if (!entered) {
      gathered(w).add(ev::PointerGone{});
      return;
    }
    // GLFW reports the entry's place as a move only when it differs from the last one it
    // reported, so a pointer that comes back where it left (the window shown, reshaped or moved
    // under a resting pointer) would stay gone, and a click there would find no widget under it.
    // That place is the last reported one. Asking the server instead (glfwGetCursorPos) gives
    // where the pointer is now, which on a busy program lies past the presses still queued
    // behind this entry, and a drag would start where it ended.
    if (const auto at = gathered(w).last_pointer) gathered(w).add(ev::PointerMoved{*at});
  });
  glfwSetMouseButtonCallback(w, [](GLFWwindow* w, int button, int action, int mods) {
    gathered(w).add(modifiers(mods));
    gathered(w).add(ev::Button{button, action == GLFW_PRESS});
  });
  glfwSetKeyCallback(w, [](GLFWwindow* w, int code, int, int action, int mods) {
    gathered(w).add(modifiers(mods));
    if (action != GLFW_REPEAT) gathered(w).add(ev::Key{code, action == GLFW_PRESS});
  });
  glfwSetCharCallback(w, [](GLFWwindow* w, unsigned c) { gathered(w).add(ev::Text{static_cast<char32_t>(c)}); });
  glfwSetScrollCallback(w, [](GLFWwindow* w, double dx, double dy) {
    // Notches become points, the unit the toolkit layer counts scrolling in.
    gathered(w).add(ev::Scroll{{static_cast<float>(dx) * kPointsPerWheelNotch, static_cast<float>(dy) * kPointsPerWheelNotch}});
  });
  glfwSetDropCallback(w, [](GLFWwindow* w, int n, const char** paths) {
    for (int i = 0; i < n; ++i) gathered(w).input.dropped_files.emplace_back(paths[i]);
    wake(w);
  });
  glfwSetWindowCloseCallback(w, [](GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_FALSE);  // the application decides in its next frame
    gathered(w).ctx->request_close_from_system();
    wake(w);
  });
  glfwSetWindowSizeCallback(w, [](GLFWwindow* w, int, int) { wake(w); });
  glfwSetWindowRefreshCallback(w, [](GLFWwindow* w) { wake(w); });
}

void swap_buffers(GLFWwindow* w) {
  if (vl_platform::display_connection_works(glfwGetX11Display())) glfwSwapBuffers(w);
}

void hint_context() {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  // EGL, so the renderer of the editor's preview can draw in the main window's very context
  // (vl_render::Gpu::adopt_current) and the toolkit shows its pictures without a read-back.
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
}

void hint_window_form(bool decorated, bool transparent, bool always_on_top, bool resizable) {
  hint_context();
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, transparent ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, decorated ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, always_on_top ? GLFW_TRUE : GLFW_FALSE);
}

}  // namespace vorelle::ui
