// The vector icons, drawn into a recording painter.
#include "widgets/icon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorelle::widgets {
namespace {

using ui::RecordingPainter;
namespace shape = ui::shape;

// The alpha is 255 because stroke widths can depend on it: the last test shows the Agent loop
// losing its stroke at alpha 0.
constexpr ui::Rgba kInk{200, 100, 50, 255};

RecordingPainter painted(Icon icon, ui::Rect r) {
  RecordingPainter p;
  paint_icon(p, r, icon, kInk);
  return p;
}

void expect_near(ui::Vec2 a, ui::Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
}

// The non-square rectangle shows which side sets the scale. The cross reaches 0.6 of s from the
// centre, so with s = 10 its first point is (120 - 6, 60 - 6) = (114, 54). Taking half the longer
// side would give s = 20 and (108, 48).
TEST(WidgetIcons, ANonSquareRectangleScalesByHalfItsSmallerSideAroundItsCentre) {
  // 40 x 20 at (100, 50): c = (120, 60), s = 10.
  const RecordingPainter p = painted(Icon::Close, {{100, 50}, {140, 70}});
  const auto lines = p.all<shape::Line>();
  ASSERT_EQ(p.shapes.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  expect_near(lines[0].a, {114, 54});
  expect_near(lines[0].b, {126, 66});
  expect_near(lines[1].a, {114, 66});
  expect_near(lines[1].b, {126, 54});
  for (const auto& l : lines) {
    EXPECT_FLOAT_EQ(l.width, 1.6f);
    EXPECT_EQ(l.color, kInk);
  }
}

TEST(WidgetIcons, SecondNamesDrawTheSamePictures) {
  // A 40 x 30 rectangle away from the origin: s = 15 around (23, 22), so an alias that differs in
  // offset or in scale shows up.
  const ui::Rect r{{3, 7}, {43, 37}};
  for (auto [alias, original] : {std::pair{Icon::Animations, Icon::Sparkle}, std::pair{Icon::DeviceFrame, Icon::Phone},
                                 std::pair{Icon::Shortcuts, Icon::Keyboard}}) {
    SCOPED_TRACE(icon_name(alias));
    const RecordingPainter a = painted(alias, r), b = painted(original, r);
    // Two empty drawings would compare equal, so an icon that draws nothing has to stop here.
    ASSERT_FALSE(a.shapes.empty());
    EXPECT_EQ(a.shapes.size(), b.shapes.size());
    // The size check above does not end the test, so the smaller count keeps the index inside both
    // lists.
    for (std::size_t i = 0; i < std::min(a.shapes.size(), b.shapes.size()); ++i) {
      // Same kind of shape with the same numbers: compare through the recorded variants.
      EXPECT_EQ(a.shapes[i].index(), b.shapes[i].index());
      // Lines, stroked rectangles and filled circles are also compared by their geometry; the
      // other kinds are compared by kind only. Colours and line widths are not compared.
      if (const auto* la = std::get_if<shape::Line>(&a.shapes[i])) {
        const auto& lb = std::get<shape::Line>(b.shapes[i]);
        EXPECT_EQ(la->a, lb.a);
        EXPECT_EQ(la->b, lb.b);
      }
      if (const auto* ra = std::get_if<shape::StrokeRect>(&a.shapes[i])) {
        const auto& rb = std::get<shape::StrokeRect>(b.shapes[i]);
        EXPECT_EQ(ra->rect, rb.rect);
        EXPECT_EQ(ra->radius, rb.radius);
      }
      if (const auto* da = std::get_if<shape::FillCircle>(&a.shapes[i])) {
        const auto& db = std::get<shape::FillCircle>(b.shapes[i]);
        EXPECT_EQ(da->centre, db.centre);
        EXPECT_EQ(da->radius, db.radius);
      }
    }
  }
}

TEST(WidgetIcons, PointSizesDoNotScaleEverythingElseDoes) {
  // The two sides give s = 5 and s = 20. The keyboard's outline is then 9 or 36 wide while its
  // corner radius stays 3, and the sparkle's dot has a radius of 1.1 or 4.4.
  for (const float side : {10.0f, 40.0f}) {
    SCOPED_TRACE(side);
    const ui::Rect r{{0, 0}, {side, side}};
    const float s = side / 2;
    // Keyboard: a rect of radius 3 points, four key dots of 1.2 points, one line.
    const RecordingPainter kb = painted(Icon::Keyboard, r);
    const auto rects = kb.all<shape::StrokeRect>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].radius, 3);
    EXPECT_FLOAT_EQ(rects[0].width, 1.6f);
    EXPECT_NEAR(rects[0].rect.width(), 1.8f * s, 1e-4);
    const auto dots = kb.all<shape::FillCircle>();
    ASSERT_EQ(dots.size(), 4u);
    for (const auto& d : dots) EXPECT_FLOAT_EQ(d.radius, 1.2f);
    // Face: its eyes are 1.5 points; its outline scales.
    const RecordingPainter face = painted(Icon::Face, r);
    for (const auto& d : face.all<shape::FillCircle>()) EXPECT_FLOAT_EQ(d.radius, 1.5f);
    EXPECT_NEAR(face.all<shape::StrokeCircle>().at(0).radius, 0.75f * s, 1e-4);
    // Settings: rays 2.2 wide whatever the size; the sparkle's dot scales.
    for (const auto& l : painted(Icon::Settings, r).all<shape::Line>()) EXPECT_FLOAT_EQ(l.width, 2.2f);
    EXPECT_NEAR(painted(Icon::Sparkle, r).all<shape::FillCircle>().at(0).radius, 0.22f * s, 1e-4);
    EXPECT_FLOAT_EQ(painted(Icon::Agent, r).all<shape::Path>().at(0).width, 1.8f);
  }
}

// With height 0 the smaller side is 0, so s = 0 although the rectangle is 40 wide. Offsets
// multiplied by s vanish, which is why points can be compared exactly with (30, 20).
TEST(WidgetIcons, AnEmptyRectangleCollapsesOntoItsCentre) {
  const ui::Vec2 c{30, 20};
  // The loop casts each index to an Icon, so the enumerators have to run from 0 to kIconCount - 1
  // without gaps.
  for (std::size_t i = 0; i < kIconCount; ++i) {
    const auto icon = static_cast<Icon>(i);
    SCOPED_TRACE(icon_name(icon));
    const RecordingPainter p = painted(icon, {{10, 20}, {50, 20}});  // height 0
    // Without this an icon with no shapes would pass, as the loop below would have nothing to
    // check.
    ASSERT_FALSE(p.shapes.empty());
    for (const ui::Shape& s : p.shapes) {
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, shape::Line>) {
              EXPECT_EQ(x.a, c);
              EXPECT_EQ(x.b, c);
            } else if constexpr (std::is_same_v<T, shape::StrokeRect> || std::is_same_v<T, shape::FillRect>) {
              EXPECT_EQ(x.rect, (ui::Rect{c, c}));
            } else if constexpr (std::is_same_v<T, shape::StrokeCircle>) {
              EXPECT_EQ(x.centre, c);
              EXPECT_EQ(x.radius, 0);
            } else if constexpr (std::is_same_v<T, shape::FillCircle>) {
              EXPECT_EQ(x.centre, c);  // only the point-sized dots keep a radius
            } else if constexpr (std::is_same_v<T, shape::Path> || std::is_same_v<T, shape::FillConvex>) {
              for (const ui::Vec2 q : x.points) EXPECT_EQ(q, c);
            } else if constexpr (std::is_same_v<T, shape::FillFan>) {
              EXPECT_EQ(x.centre, c);
            }
          },
          s);
    }
  }
  // The counterpart of the unchecked radius above: a size given in points survives even when s is
  // 0.
  const auto window_dots = painted(Icon::Window, {{10, 20}, {50, 20}}).all<shape::FillCircle>();
  ASSERT_EQ(window_dots.size(), 2u);
  EXPECT_FLOAT_EQ(window_dots[0].radius, 1.2f);
}

TEST(WidgetIcons, CurvesAreSinglePrecisionFormulasInOrder) {
  // With s = 1 and the centre at 0, the recorded points are the bare results of the formula.
  const RecordingPainter p = painted(Icon::Undo, {{-1, -1}, {1, 1}});  // s = 1, c = 0
  const auto path = p.all<shape::Path>().at(0);
  ASSERT_EQ(path.points.size(), 17u);
  EXPECT_FALSE(path.closed);
  const float pi = 3.14159265f;
  // Sixteen steps over half a turn need 17 points: k = 0 gives (-0.5, 0.15), k = 8 about (0.05,
  // -0.4) and k = 16 about (0.6, 0.15).
  for (int k = 0; k <= 16; ++k) {
    const float a = static_cast<float>(k) * pi / 16.0f;
    // Compared exactly, not within a tolerance. Computing in double or regrouping the terms can
    // change the last bit and fail here.
    EXPECT_EQ(path.points[k].x, 0.05f - 0.55f * std::cos(a));
    EXPECT_EQ(path.points[k].y, 0.15f - 0.55f * std::sin(a));
  }
  // Redo is the same drawing mirrored.
  const auto redo = painted(Icon::Redo, {{-1, -1}, {1, 1}}).all<shape::Path>().at(0);
  // Compared index by index, so Redo has to run through its points in the same order as Undo, not
  // just cover the same curve.
  for (std::size_t k = 0; k < redo.points.size(); ++k) EXPECT_EQ(redo.points[k].x, -path.points[k].x);

  // The filled heart: a fan of 48 around (0, 0.1), then the closed outline of the same points.
  const RecordingPainter heart = painted(Icon::HeartFilled, {{-1, -1}, {1, 1}});
  ASSERT_EQ(heart.shapes.size(), 2u);
  // The fixed indices also check the paint order: the fill comes first and the outline lies over
  // it.
  const auto& fan = std::get<shape::FillFan>(heart.shapes[0]);
  const auto& outline = std::get<shape::Path>(heart.shapes[1]);
  EXPECT_EQ(fan.ring.size(), 48u);
  EXPECT_EQ(fan.centre, (ui::Vec2{0, 0.1f}));
  EXPECT_TRUE(outline.closed);
  EXPECT_EQ(fan.ring, outline.points);
  EXPECT_EQ(painted(Icon::Heart, {{-1, -1}, {1, 1}}).all<shape::Path>().at(0).points, outline.points);
}

// The same icon has a 1.8 wide stroke in kInk, so the width here follows from the colour and not
// from the rectangle.
TEST(WidgetIcons, TheAgentLoopHasNoStrokeInClearBlack) {
  RecordingPainter p;
  paint_icon(p, {{0, 0}, {20, 20}}, Icon::Agent, ui::Rgba{0, 0, 0, 0});
  EXPECT_EQ(p.all<shape::Path>().at(0).width, 0);
}

}  // namespace
}  // namespace vorelle::widgets
