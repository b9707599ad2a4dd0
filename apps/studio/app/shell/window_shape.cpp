#include "app/shell/window_shape.h"

#include "app/base/saturate.h"
#include "vl_platform/display_loss.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace vorelle::shell {

std::vector<RoundRect> to_pixels(const std::vector<PointRect>& rects, float p) {
  std::vector<RoundRect> out;
  for (const PointRect& r : rects) {
    if (!(r.rect.max.x > r.rect.min.x) || !(r.rect.max.y > r.rect.min.y)) continue;
    RoundRect px;
    px.left = base::saturate_i32(std::floor(double(r.rect.min.x) * p));
    px.top = base::saturate_i32(std::floor(double(r.rect.min.y) * p));
    px.right = std::max(base::saturate_i32(std::ceil(double(r.rect.max.x) * p)), px.left + 1);
    px.bottom = std::max(base::saturate_i32(std::ceil(double(r.rect.max.y) * p)), px.top + 1);
    px.diameter = base::saturate_i32(std::round(2.0 * r.radius * p));
    out.push_back(px);
  }
  return out;
}

namespace {

// The X Shape extension takes plain rectangles: a rounded one becomes its middle band plus one
// row-strip per pixel row of the rounded corners.
void add_round_rect(std::vector<XRectangle>& out, const RoundRect& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int rad = std::min({r.diameter / 2, w / 2, h / 2});
  auto push = [&](int x, int y, int rw, int rh) {
    if (rw > 0 && rh > 0) out.push_back(XRectangle{short(x), short(y), (unsigned short)rw, (unsigned short)rh});
  };
  push(r.left, r.top + rad, w, h - 2 * rad);
  for (int i = 0; i < rad; ++i) {
    const double dy = rad - i - 0.5;
    const int inset = rad - int(std::lround(std::sqrt(double(rad) * rad - dy * dy)));
    push(r.left + inset, r.top + i, w - 2 * inset, 1);
    push(r.left + inset, r.bottom - 1 - i, w - 2 * inset, 1);
  }
}

class X11Shaper final : public WindowShaper {
 public:
  X11Shaper(Display* d, Window w) : d_(d), w_(w) {}
  bool apply(const Shape& shape) override {
    // A lost display is asked nothing more: on a broken connection the calls that find no room
    // left for their request in Xlib's buffer crash.
    if (vl_platform::display_lost()) return false;
    if (std::holds_alternative<WholeWindow>(shape) || std::holds_alternative<NotSet>(shape)) {
      XShapeCombineMask(d_, w_, ShapeBounding, 0, 0, None, ShapeSet);
      XShapeCombineMask(d_, w_, ShapeInput, 0, 0, None, ShapeSet);
    } else {
      std::vector<XRectangle> rects;
      for (const RoundRect& r : std::get<std::vector<RoundRect>>(shape)) add_round_rect(rects, r);
      if (rects.empty()) return false;
      XShapeCombineRectangles(d_, w_, ShapeInput, 0, 0, rects.data(), int(rects.size()), ShapeSet, Unsorted);
      // A compositor blends the transparent pixels with the desktop and keeps the rounded edges
      // smooth; without one the X server shows them black, so only the cut-out may show.
      if (compositing())
        XShapeCombineMask(d_, w_, ShapeBounding, 0, 0, None, ShapeSet);
      else
        XShapeCombineRectangles(d_, w_, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(d_);
    return true;
  }

 private:
  // A compositing manager owns the screen's _NET_WM_CM_S<n> selection while it runs.
  bool compositing() const {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d_));
    return XGetSelectionOwner(d_, XInternAtom(d_, name.c_str(), False)) != None;
  }

  Display* d_;
  Window w_;
};

}  // namespace

std::unique_ptr<WindowShaper> make_x11_shaper(void* display, unsigned long window) {
  auto* d = static_cast<Display*>(display);
  int event = 0, error = 0;
  if (!d || !XShapeQueryExtension(d, &event, &error)) return nullptr;
  return std::make_unique<X11Shaper>(d, window);
}

}  // namespace vorelle::shell
