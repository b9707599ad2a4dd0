// The bar window's shape in pixels, and as a real X server holds it.
#include "app/shell/window_shape.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <gtest/gtest.h>

namespace vorelle::shell {
namespace {

TEST(WindowShape, PointsToPixels) {
  const auto px = to_pixels({{ui::Rect{{100, 620}, {1100, 702}}, 10},
                             {ui::Rect{{5, 5}, {5, 50}}, 10},          // no width: left out
                             {ui::Rect{{0.2f, 0.2f}, {0.3f, 0.3f}}, 0}},  // at least one pixel
                            1.5f);
  ASSERT_EQ(px.size(), 2u);
  EXPECT_EQ(px[0], (RoundRect{150, 930, 1650, 1053, 30}));
  EXPECT_EQ(px[1], (RoundRect{0, 0, 1, 1, 0}));
}

using Rects = std::vector<std::array<int, 4>>;  // x, y, width, height

Rects shape_of(Display* d, Window w, int kind) {
  int count = 0, ordering = 0;
  XRectangle* got = XShapeGetRectangles(d, w, kind, &count, &ordering);
  Rects out;
  for (int i = 0; i < count; ++i) out.push_back({got[i].x, got[i].y, got[i].width, got[i].height});
  if (got) XFree(got);
  return out;
}

// Without a compositor the X server shows every pixel inside the window's bounding shape as
// the window paints it, transparent ones black: the bounding shape is cut to the bar. A
// compositor (the owner of _NET_WM_CM_S0) blends the transparent pixels with the desktop, so
// the window keeps its whole bounding shape and the bar's rounded edges stay smooth. Clicks
// fall through everywhere but the bar either way.
TEST(WindowShape, TheBoundingShapeIsCutOnlyWithoutACompositor) {
  const auto name = testing::virtual_display();
  if (!name) GTEST_SKIP() << "no Xvfb";
  Display* d = XOpenDisplay(name->c_str());
  ASSERT_TRUE(d);
  const Window root = DefaultRootWindow(d);
  const Window w = XCreateSimpleWindow(d, root, 0, 0, 200, 100, 0, 0, 0);
  const auto shaper = make_x11_shaper(d, w);
  ASSERT_TRUE(shaper);
  const Shape bar = std::vector<RoundRect>{{10, 60, 190, 100, 0}};
  const Rects cut{{10, 60, 180, 40}}, whole{{0, 0, 200, 100}};
  const Atom manager = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(d))).c_str(), False);

  ASSERT_EQ(XGetSelectionOwner(d, manager), None);
  ASSERT_TRUE(shaper->apply(bar));
  EXPECT_EQ(shape_of(d, w, ShapeBounding), cut);
  EXPECT_EQ(shape_of(d, w, ShapeInput), cut);

  const Window compositor = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, manager, compositor, CurrentTime);
  ASSERT_EQ(XGetSelectionOwner(d, manager), compositor);
  ASSERT_TRUE(shaper->apply(bar));
  EXPECT_EQ(shape_of(d, w, ShapeBounding), whole);
  EXPECT_EQ(shape_of(d, w, ShapeInput), cut);

  // The compositor goes: the next shape is cut again.
  XDestroyWindow(d, compositor);
  XSync(d, False);
  ASSERT_EQ(XGetSelectionOwner(d, manager), None);
  ASSERT_TRUE(shaper->apply(bar));
  EXPECT_EQ(shape_of(d, w, ShapeBounding), cut);
  ASSERT_TRUE(shaper->apply(WholeWindow{}));
  EXPECT_EQ(shape_of(d, w, ShapeBounding), whole);
  EXPECT_EQ(shape_of(d, w, ShapeInput), whole);
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

}  // namespace
}  // namespace vorelle::shell
