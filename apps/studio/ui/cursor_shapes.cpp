// The native pointer shapes: the window system's standard ones, and pictures of our own for the
// shapes GLFW 3.3 has none of (the diagonal resizes and the grab hand).
#include "ui/cursors.h"
#include "ui/glfw_window.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vorelle::ui {
namespace {

constexpr int kSide = 16;

// A 16 × 16 picture from a predicate per pixel: black inside, white one pixel around it.
GLFWcursor* drawn_cursor(bool (*inside)(int x, int y)) {
  std::vector<unsigned char> px(kSide * kSide * 4, 0);
  auto set = [&](int x, int y, unsigned char v) {
    unsigned char* p = &px[(y * kSide + x) * 4];
    p[0] = p[1] = p[2] = v;
    p[3] = 255;
  };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (inside(x, y)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide && inside(nx, ny)) set(x, y, 255);
        }
    }
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (inside(x, y)) set(x, y, 0);
  GLFWimage img{kSide, kSide, px.data()};
  return glfwCreateCursor(&img, kSide / 2, kSide / 2);
}

// A double arrow along the diagonal from the top left to the bottom right.
bool nwse(int x, int y) {
  const bool shaft = std::abs(x - y) <= 1 && x > 1 && x < 14;
  const bool head_a = x >= 1 && y >= 1 && x + y <= 7;
  const bool head_b = x <= 14 && y <= 14 && x + y >= 23;
  return shaft || head_a || head_b;
}
bool nesw(int x, int y) { return nwse(kSide - 1 - x, y); }
// A closed hand: the fist's body with four knuckles on top.
bool grab(int x, int y) {
  const bool body = x >= 3 && x <= 12 && y >= 6 && y <= 13;
  const bool knuckles = y >= 4 && y <= 6 && x >= 3 && x <= 12 && (x - 3) % 3 != 2;
  return body || knuckles;
}

}  // namespace

CursorShapes::CursorShapes() {
  shapes_[ImGuiMouseCursor_TextInput] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
  shapes_[ImGuiMouseCursor_Hand] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
  shapes_[ImGuiMouseCursor_ResizeEW] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
  shapes_[ImGuiMouseCursor_ResizeNS] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
  shapes_[ImGuiMouseCursor_ResizeNWSE] = drawn_cursor(nwse);
  shapes_[ImGuiMouseCursor_ResizeNESW] = drawn_cursor(nesw);
  shapes_[static_cast<int>(Cursor::Grab)] = drawn_cursor(grab);
}

CursorShapes::~CursorShapes() {
  for (GLFWcursor* c : shapes_)
    if (c) glfwDestroyCursor(c);
}

void CursorShapes::show(GLFWwindow* w, int c) {
  if (c == shown_) return;
  shown_ = c;
  glfwSetCursor(w, c >= 0 && c < static_cast<int>(shapes_.size()) ? shapes_[c] : nullptr);
}

}  // namespace vorelle::ui
