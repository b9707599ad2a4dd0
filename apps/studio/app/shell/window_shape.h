#pragma once
// The shape of the bar window: on the start and recording screens only the rounded rectangles
// that are drawn show and take clicks; the rest of the (taller) window lets them through.

#include "ui/interact.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vorelle::shell {

struct RoundRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0, diameter = 0;  // pixels
  friend bool operator==(const RoundRect&, const RoundRect&) = default;
};
struct NotSet {
  friend bool operator==(const NotSet&, const NotSet&) = default;
};
struct WholeWindow {
  friend bool operator==(const WholeWindow&, const WholeWindow&) = default;
};
using Shape = std::variant<NotSet, WholeWindow, std::vector<RoundRect>>;

struct PointRect {
  ui::Rect rect;
  float radius = 0;
};
// Points to pixels at `ppp`: edges floored and ceiled (at least one pixel), the diameter
// rounded; rectangles without area are left out.
std::vector<RoundRect> to_pixels(const std::vector<PointRect>& rects, float ppp);

class WindowShaper {
 public:
  virtual ~WindowShaper() = default;
  // False when the system refused; the caller tries again next frame.
  virtual bool apply(const Shape& shape) = 0;
};

// The X11 Shape extension on a window of the given display; none when the extension is missing.
// Clicks pass through all but the kept rectangles; without a compositor the window shows only
// them, with one it shows whole and its transparent pixels let the desktop through.
std::unique_ptr<WindowShaper> make_x11_shaper(void* display, unsigned long window);

}  // namespace vorelle::shell
