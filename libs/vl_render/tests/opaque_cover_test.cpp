// Which pixels an opaque quad hides from the quads drawn before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "opaque_cover.h"
#include "shader_reference.h"

namespace vl_render {
namespace {

// Builds a black quad with dst as x, y, width, height. In these tests mode 0 is a solid, 1 a
// picture, 2 a gradient background, 3 a shadow and 4 a sprite. Fields not set here keep their
// QuadDraw defaults.
QuadDraw quad(std::uint32_t mode, std::array<float, 4> dst, float radius = 0, float alpha = 1, float color_alpha = 1) {
  QuadDraw q;
  q.params.mode = mode;
  q.params.dst = dst;
  q.params.radius = radius;
  q.params.alpha = alpha;
  q.params.color = {0, 0, 0, color_alpha};
  return q;
}

TEST(OpaqueCover, OnlyFullyOpaquePixelsOfALaterQuadHideAnything) {
  const QuadDraw background = quad(2, {0, 0, 100, 50});
  struct Case {
    const char* what;
    QuadDraw q;
    std::optional<PixelBox> box;
  };
  // Boxes are half-open. The first picture spans x 10 to 70, and a pixel less on each side gives
  // 11 to 69. A radius of 8 moves the sides in further, to 10 + 8 + 1 = 19 and 70 - 8 - 1 = 61.
  // For fractions the low edge rounds up and the high edge down: 10.5 + 1 becomes 12 and 70.5 - 1
  // becomes 69.
  const std::vector<Case> cases = {
      {"a picture, shrunk by a pixel", quad(1, {10, 5, 60, 30}), PixelBox{11, 6, 69, 34}},
      {"rounded and wide: the band down between the corners", quad(1, {10, 5, 60, 30}, 8), PixelBox{19, 6, 61, 34}},
      {"rounded and tall: the band across", quad(1, {10, 2, 30, 46}, 8), PixelBox{11, 11, 39, 39}},
      {"rounded, corners beyond the frame: all it shows", quad(1, {-1, -40, 200, 130}, 20), PixelBox{0, 0, 100, 50}},
      {"fractional edges round inwards", quad(1, {10.5f, 5.2f, 60, 30}), PixelBox{12, 7, 69, 34}},
      {"an opaque solid", quad(0, {10, 5, 60, 30}), PixelBox{11, 6, 69, 34}},
      {"a see-through solid", quad(0, {10, 5, 60, 30}, 0, 1, 0.5f), std::nullopt},
      {"a faded picture", quad(1, {10, 5, 60, 30}, 0, 0.99f), std::nullopt},
      {"a sprite", quad(4, {10, 5, 60, 30}), std::nullopt},
      {"beyond the frame it is cut to the frame", quad(1, {-40, -40, 200, 200}), PixelBox{0, 0, 100, 50}},
      {"too thin to hold a whole pixel", quad(1, {10, 5, 1.5f, 30}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto cover = largest_opaque_cover({background, c.q}, 100, 50);
    ASSERT_EQ(cover.has_value(), c.box.has_value());
    if (!cover) continue;
    // The index is a position in the list passed in, where the background is 0.
    EXPECT_EQ(cover->index, 1u);
    EXPECT_EQ(cover->box, *c.box);
  }
  // The first quad has nothing under it; of several, the largest box is taken.
  EXPECT_FALSE(largest_opaque_cover({quad(1, {0, 0, 100, 50})}, 100, 50));
  // After the one-pixel inset the boxes are 18, 38 and 28 pixels square, so the middle quad wins
  // although another is drawn after it.
  const auto largest =
      largest_opaque_cover({background, quad(1, {0, 0, 20, 20}), quad(1, {0, 0, 40, 40}), quad(1, {0, 0, 30, 30})}, 100, 50);
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->index, 2u);
}

TEST(OpaqueCover, TheBoxesAroundAHoleTileTheRestOfTheFrame) {
  // The holes are one inside the frame, one that fills it, a full-width band and a full-height
  // column, so that sides with nothing beside them are tried too.
  for (const PixelBox& hole : {PixelBox{11, 6, 69, 34}, PixelBox{0, 0, 100, 50}, PixelBox{0, 10, 100, 20},
                               PixelBox{0, 0, 30, 50}}) {
    const BoxesAround around = boxes_around(hole, 100, 50);
    std::vector<int> hits(100 * 50, 0);
    for (std::size_t k = 0; k < around.count; ++k) {
      const PixelBox& b = around.boxes[k];
      // Boxes within the count must hold pixels. For the hole that fills the frame this means a
      // count of 0, since any pixel hit would fail below.
      EXPECT_FALSE(b.empty());
      for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) ++hits[std::size_t(y * 100 + x)];
      }
    }
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool inside = x >= hole.x0 && x < hole.x1 && y >= hole.y0 && y < hole.y1;
        // A 0 outside the hole is a gap and a 2 is an overlap, which would draw a pixel twice.
        ASSERT_EQ(hits[std::size_t(y * 100 + x)], inside ? 0 : 1) << x << "," << y;
      }
    }
  }
}

// The composite shader's rounded-box distance at a pixel's centre: coverage is exactly 1
// where it is -0.5 or less.
float rounded_box_distance(const Params& p, int x, int y) {
  // Positions are measured from the quad's middle, and the absolute values fold its four corners
  // into one. For the first quad below, pixel (19, 6) has px -20.5 and py -13.5, so qx is -1.5 and
  // qy 6.5, and the distance is 6.5 - 8 = -1.5: fully covered.
  const float hx = p.dst[2] / 2, hy = p.dst[3] / 2;
  const float px = float(x) + 0.5f - (p.dst[0] + hx), py = float(y) + 0.5f - (p.dst[1] + hy);
  const float qx = std::abs(px) - hx + p.radius, qy = std::abs(py) - hy + p.radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - p.radius;
}

TEST(OpaqueCover, TheStripsBesideTheOpaqueBoxAreOpaqueAndTileTheFrameWithTheRest) {
  const QuadDraw quads[] = {
      quad(1, {10, 5, 60, 30}, 8),          // wide: the band down is the box
      quad(1, {10, 2, 30, 46}, 8),          // tall: the band across
      quad(1, {10.5f, 5.2f, 70.3f, 33.9f}, 6.5f),
      quad(1, {-30, 10, 100, 35}, 12),      // off the frame on the left
      quad(1, {20, 10, 40, 30}, 0),         // square corners: the bands are one
  };
  for (const QuadDraw& q : quads) {
    SCOPED_TRACE(q.params.dst[0]);
    const auto box = opaque_box(q.params, 100, 50);
    ASSERT_TRUE(box);
    const BoxesAround strips = opaque_strips(q.params, *box, 100, 50);
    // With square corners the band down and the band across are the same box, so nothing opaque is
    // left beside it.
    EXPECT_EQ(strips.count > 0, q.params.radius > 0);
    // The box, the strips and what is left around them: every pixel once.
    std::optional<BoxesAround> rest = boxes_around(*box, 100, 50);
    for (std::size_t k = 0; k < strips.count; ++k) rest = without(*rest, strips.boxes[k]);
    ASSERT_TRUE(rest);
    std::vector<int> hits(100 * 50, 0);
    // Counts a box's pixels into hits and, for boxes claimed opaque, checks the shader's distance
    // at each pixel. The rest is passed as not opaque because it also takes in pixels at the
    // quad's edge and outside it.
    const auto count = [&](const PixelBox& b, bool opaque) {
      EXPECT_FALSE(b.empty());
      for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
          ++hits[std::size_t(y * 100 + x)];
          if (opaque) {
            EXPECT_LE(rounded_box_distance(q.params, x, y), -0.5f) << x << "," << y;
          }
        }
      }
    };
    count(*box, true);
    for (std::size_t k = 0; k < strips.count; ++k) count(strips.boxes[k], true);
    for (std::size_t k = 0; k < rest->count; ++k) count(rest->boxes[k], false);
    // A single 1 per pixel proves both that the pieces leave no gap and that none overlap.
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i], 1) << i % 100 << "," << i / 100;
  }
}

TEST(OpaqueCover, AFirstQuadOverTheWholeFrameReplacesTheClear) {
  struct Case {
    const char* what;
    QuadDraw q;
    bool whole;
  };
  QuadDraw graded = quad(1, {0, 0, 100, 50});
  graded.params.grade = 1;
  // What counts is that each pixel of the frame gets written, not that it ends up opaque: the
  // see-through solid and the rounded picture qualify, while a picture 99 pixels wide leaves a
  // column untouched.
  const std::vector<Case> cases = {
      {"a gradient background", quad(2, {0, 0, 100, 50}), true},
      {"a see-through solid over all of it", quad(0, {0, 0, 100, 50}, 0, 0.5f, 0.5f), true},
      {"a picture beyond the frame", quad(1, {-10, -10, 120, 70}), true},
      {"a rounded picture (its corners are written too)", quad(1, {0, 0, 100, 50}, 12), true},
      {"a graded picture", graded, true},
      {"a picture a pixel short", quad(1, {0, 0, 99, 50}), false},
      {"a shadow", quad(3, {0, 0, 100, 50}), false},
      {"a sprite", quad(4, {0, 0, 100, 50}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(writes_whole_frame(c.q.params, 100, 50), c.whole);
  }
  EXPECT_TRUE(is_plain_picture(quad(1, {0, 0, 10, 10}).params));
  // Grading does not stop a picture from replacing the clear, but it does stop it from being
  // plain.
  EXPECT_FALSE(is_plain_picture(graded.params));
  EXPECT_FALSE(is_plain_picture(quad(0, {0, 0, 10, 10}).params));
}

// The shader's shadow alpha at the centre of pixel (x, y), as add_shadow fills the block.
float shadow_alpha(const Params& p, int x, int y) {
  // The shadow's body is the quad moved by grad_start, while the falloff further down is measured
  // from the quad where it stands.
  const reference::Box body{p.dst[0] + p.grad_start[0], p.dst[1] + p.grad_start[1], p.dst[2], p.dst[3]};
  const reference::Box own{p.dst[0], p.dst[1], p.dst[2], p.dst[3]};
  const reference::V2 centre{float(x) + 0.5f, float(y) + 0.5f};
  // With a blur of 10 the shadow is full from 5 pixels inside the body's edge and gone 10 pixels
  // outside it.
  float k = 1 - reference::smoothstep(-p.blur * 0.5f, p.blur, body.sd(centre, p.radius));
  // An extra[0] of 0 means no falloff, and the test also keeps it out of the division. Squaring
  // makes the fade steeper: halfway along the falloff a quarter of the strength is left.
  if (p.extra[0] > 0) {
    const float fall = 1 - std::clamp(own.sd(centre, p.radius) / p.extra[0], 0.0f, 1.0f);
    k *= fall * fall;
  }
  return k * p.alpha;
}

TEST(OpaqueCover, AShadowChangesNoPixelBeyondWhereItFadesOut) {
  const auto shadow = [](std::array<float, 4> dst, float radius, float blur, std::array<float, 2> offset,
                         float falloff) {
    QuadDraw q = quad(3, dst, radius);
    q.params.blur = blur;
    q.params.grad_start = offset;
    q.params.extra[0] = falloff;
    return q;
  };
  struct Case {
    const char* what;
    QuadDraw q;
  };
  const Case cases[] = {
      {"offset down and right", shadow({60, 40, 50, 40}, 6, 10, {9, 9}, 0)},
      {"offset up and left, rounded", shadow({60, 40, 50, 40}, 20, 8, {-7.5f, -4.25f}, 0)},
      {"across only, at fractions of a pixel", shadow({60.3f, 40.7f, 50.2f, 40.1f}, 3, 6, {11, 0}, 0)},
      {"fading out nearer than the feather", shadow({60, 40, 50, 40}, 6, 24, {12, 12}, 9)},
      {"the thinnest feather", shadow({60, 40, 50, 40}, 0, 0.5f, {3, 3}, 0)},
      {"running off the frame", shadow({-20, -15, 90, 70}, 10, 12, {-6, 8}, 30)},
  };
  constexpr std::uint32_t kWidth = 200, kHeight = 140;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<PixelBox> changed = changed_pixels(c.q, kWidth, kHeight);
    ASSERT_TRUE(changed);
    // Left out on the side away from the offset, or where the falloff ends first.
    EXPECT_LT(intersection(*changed, drawn_box(c.q.params, kWidth, kHeight)).area(),
              drawn_box(c.q.params, kWidth, kHeight).area());
    for (int y = 0; y < int(kHeight); ++y) {
      for (int x = 0; x < int(kWidth); ++x) {
        const bool inside = x >= changed->x0 && x < changed->x1 && y >= changed->y0 && y < changed->y1;
        if (!inside) {
          // An alpha below half a level of 255 is lost when rounded to 8 bits, so such a pixel may
          // be left out.
          ASSERT_LT(shadow_alpha(c.q.params, x, y) * 255, 0.5f) << x << "," << y;
        }
      }
    }
  }
  // What it is told it changes within cuts that further; an offset not a number, or a feather
  // not above 0, leaves no bound.
  QuadDraw within = cases[0].q;
  within.changes_within = std::array<float, 4>{0, 0, 70, 60};
  // The low edges come from the shadow: 60 + 9 - 10 = 59 and 40 + 9 - 10 = 39, each less a pixel.
  // The high edges come from changes_within, 70 and 60, each with a pixel added.
  EXPECT_EQ(changed_pixels(within, kWidth, kHeight), (PixelBox{58, 38, 71, 61}));
  QuadDraw lost = cases[0].q;
  lost.params.grad_start[0] = NAN;
  EXPECT_FALSE(changed_pixels(lost, kWidth, kHeight));
  QuadDraw backwards = cases[0].q;
  backwards.params.blur = -0.25f;
  EXPECT_FALSE(changed_pixels(backwards, kWidth, kHeight));
}

}  // namespace
}  // namespace vl_render
