// Every drawing mode on a 64 x 64 frame, compared pixel by pixel with the drawing rules
// evaluated on the CPU.
#include <gtest/gtest.h>

#include "gpu_fixture.h"
#include "shader_reference.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace {

using reference::Box;
using reference::CpuTexture;
using reference::over;
using reference::premultiplied;
using reference::smoothstep;
using reference::V2;
using testing::Rgba;

constexpr std::uint32_t kFrameSize = 64;
constexpr float kTolerance = 2.0f / 255;  // 8-bit rounding plus filtering precision

// Leaves hold_id and transition at their defaults; tests that need them set them on the returned
// frame before rendering.
Frame frame_of(std::vector<Layer> layers, FrameBackground background = {}) {
  Frame f;
  f.width = kFrameSize;
  f.height = kFrameSize;
  f.layers = std::move(layers);
  f.background = std::move(background);
  return f;
}

// Widens the reference's floats to the doubles of vl::Rect. Keeping one Box for both sides means
// the drawn layer and the expected pixels start from the same numbers, even for 3.3f.
vl::Rect rect(const Box& b) { return {b.x, b.y, b.w, b.h}; }
Rgba rgba(const Color& c) { return {c.red, c.green, c.blue, c.alpha}; }

void expect_frame(const Frame& frame, const std::function<Rgba(float, float)>& expected,
                  float tolerance = kTolerance) {
  // A new compositor for each call, so no held frame or earlier target carries over from one case
  // to the next. Tests that depend on such state make their own compositor and call expect_matches
  // themselves.
  Compositor compositor = testing::make_compositor();
  testing::expect_matches(testing::render_and_read(compositor, frame), frame.width, frame.height,
                          expected, tolerance);
}

// A texture with a recognisable pattern: colour varies along both axes, alpha in steps, and
// the bytes are premultiplied.
CpuTexture pattern(std::uint32_t w, std::uint32_t h) {
  CpuTexture t{w, h, {}};
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // Alpha steps through 255, 215, 175 and 135 along the diagonals.
      const unsigned a = 255 - (x + y) % 4 * 40;
      // w and h must be at least 2, since w - 1 and h - 1 are divisors. The last pixel of the top
      // row of an 8 x 8 pattern has r 255, g 0, b 49 and a 135, stored as 135, 0, 25, 135. The
      // integer division rounds down, so a colour byte cannot exceed its alpha.
      const unsigned r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = (x * 7 + y * 3) % 256;
      for (unsigned v : {r * a / 255, g * a / 255, b * a / 255, a}) {
        t.px.push_back(static_cast<std::uint8_t>(v));
      }
    }
  }
  return t;
}

GpuTexture upload(const CpuTexture& t) { return testing::texture_of(t.w, t.h, t.px); }

TEST(CompositorModes, RoundedSolids) {
  struct Case {
    const char* name;
    Box box;
    float radius;
    Color color;
  };
  const Case cases[] = {
      {"rounded", {8, 8, 48, 40}, 12, {0.2f, 0.6f, 0.9f, 0.8f}},
      {"radius beyond half the side is a circle", {12, 12, 40, 40}, 100, {1, 0.5f, 0, 1}},
      {"fractional edges", {3.3f, 10.7f, 50.4f, 20.45f}, 4.5f, {0, 1, 0.25f, 0.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame f = frame_of({{Layer::Solid{rect(c.box), c.color, c.radius, std::nullopt}}});
    // The quad is the rectangle itself: its anti-aliased rim ends at the rectangle's edge.
    expect_frame(f, [&](float x, float y) {
      const float inside = c.box.contains({x, y}) ? 1 : 0;
      // The second argument is the whole alpha, so the colour's own alpha has to be multiplied in
      // here. Well inside the first case this gives {0.16, 0.48, 0.72, 0.8}; with no background
      // there is nothing to blend it over.
      return premultiplied(rgba(c.color), inside * c.box.coverage({x, y}, c.radius) * c.color.alpha);
    });
  }
}

// Gradient colour at s: stop 0's colour, mixed towards each later stop whose predecessor
// starts at or below s.
Rgba gradient_color(const std::vector<ColorStop>& stops, float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  const std::size_t n = std::min<std::size_t>(stops.size(), 8);
  std::array<float, 3> c{0, 0, 0};
  if (n > 0) c = {stops[0].red, stops[0].green, stops[0].blue};
  for (std::size_t i = 1; i < n; ++i) {
    const ColorStop &a = stops[i - 1], &b = stops[i];
    // Two stops at one position would divide by zero; the floor turns them into a hard edge
    // instead. The clamp holds a stop's colour once s has passed it.
    const float f = std::clamp((s - a.position) / std::max(b.position - a.position, 0.00001f), 0.0f, 1.0f);
    // Later pairs overwrite earlier ones, so the last pair already reached decides. With the stops
    // at 0.1, 0.5 and 0.9, s = 0.3 gives f = 0.5 for the first pair, {0.5, 0.5, 0}, and the second
    // pair is skipped. At s = 0.7 the first pair yields pure green, then the second replaces it
    // with {0, 0.5, 0.5}.
    if (s >= a.position) {
      c = {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f};
    }
  }
  // The result is opaque whatever alpha the stops carry; the middle stop with alpha 0.3 in the
  // first case depends on this.
  return {c[0], c[1], c[2], 1};
}

TEST(CompositorModes, GradientBackgrounds) {
  std::vector<ColorStop> many;
  for (int i = 0; i < 10; ++i) {
    // Stops sit at i / 9, so the eighth is at 7 / 9. From there to the right edge, about column 50
    // onwards, the colour must stay at that stop's {1, 0.7, 0.5}; using the ninth or tenth would
    // change it.
    many.push_back({i % 2 ? 1.0f : 0.0f, i / 10.0f, 0.5f, 1, i / 9.0f});  // the 9th and 10th unused
  }
  struct Case {
    const char* name;
    LinearGradient g;
  };
  const Case cases[] = {
      {"three stops",
       {{{1, 0, 0, 1, 0.1f}, {0, 1, 0, 0.3f, 0.5f}, {0, 0, 1, 1, 0.9f}}, {0.1f, 0.2f}, {0.9f, 0.7f}}},
      {"no stops is black", {{}, {0, 0}, {1, 1}}},
      {"one stop everywhere", {{{0.3f, 0.4f, 0.5f, 1, 0.7f}}, {0, 0}, {1, 0}}},
      {"first eight of ten", {many, {0, 0}, {1, 0}}},
      {"end equal to start", {{{1, 1, 0, 1, 0}, {0, 0, 1, 1, 1}}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame f = frame_of({}, FrameBackground{FrameBackground::Gradient{c.g}});
    expect_frame(f, [&](float x, float y) {
      const float dx = c.g.end.x - c.g.start.x, dy = c.g.end.y - c.g.start.y;
      // Projects the pixel, as a fraction of the frame, onto the line from start to end: 0 at
      // start, 1 at end. When both points are equal the numerator is 0 and the floor avoids 0 / 0,
      // so s is 0 and the whole frame takes the first stop's colour.
      const float s = ((x / kFrameSize - c.g.start.x) * dx + (y / kFrameSize - c.g.start.y) * dy) /
                      std::max(dx * dx + dy * dy, 0.000001f);
      return gradient_color(c.g.stops, s);
    });
  }
}

TEST(CompositorModes, ShadowsReachBeyondTheLayerThroughTheMargin) {
  const Box body{24, 24, 16, 12};
  const float radius = 4;
  const Color fill{0.9f, 0.9f, 0.2f, 1};
  for (float falloff : {0.0f, 6.0f}) {
    SCOPED_TRACE(falloff);
    const DropShadow shadow{{0.1f, 0.2f, 0.6f, 0.5f}, {5, -4}, 3, 0.7f, falloff};
    const Frame f = frame_of({{Layer::Solid{rect(body), fill, radius, shadow}}});
    expect_frame(f, [&](float x, float y) {
      const V2 p{x, y};
      const Box shifted{body.x + shadow.offset.x, body.y + shadow.offset.y, body.w, body.h};
      // The soft edge is uneven: with blur 3 the shadow is full from 1.5 pixels inside its outline
      // and gone 3 pixels outside it. On the outline itself k is about 0.74.
      float k = 1 - smoothstep(-shadow.blur * 0.5f, shadow.blur, shifted.sd(p, radius));
      if (falloff > 0) {
        // Falloff is measured from the body, not from the shifted shadow. Three pixels outside the
        // body with falloff 6, the shadow keeps (1 - 0.5) squared, a quarter of its strength. A
        // falloff of 0 means none, and the condition above also keeps it out of the division.
        const float fall = 1 - std::clamp(body.sd(p, radius) / falloff, 0.0f, 1.0f);
        k *= fall * fall;
      }
      const Rgba under = premultiplied(rgba(shadow.color), k * shadow.opacity);  // alpha of colour unused
      return over(premultiplied(rgba(fill), body.coverage(p, radius)), under);
    });
  }
}

TEST(CompositorModes, RotatedSprite) {
  const CpuTexture tex = pattern(8, 8);
  const Box box{20, 16, 16, 24};
  // Deliberately away from the box's centre, (28, 28), so turning about the centre instead of the
  // pivot would fail.
  const V2 pivot{24, 20};
  const float rotation = 0.6f, opacity = 0.9f;
  const Frame f = frame_of({{Layer::Cursor{upload(tex), rect(box), {pivot.x, pivot.y}, rotation, opacity}}});
  expect_frame(f, [&](float x, float y) -> Rgba {
    // Turn the pixel back to the unrotated sprite.
    const float c = std::cos(-rotation), s = std::sin(-rotation);
    const float dx = x - pivot.x, dy = y - pivot.y;
    const V2 u{pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy};
    const V2 q{(u.x - box.x) / box.w, (u.y - box.y) / box.h};
    // No coverage term here: the turned sprite's edge is hard, and a pixel is either sampled or
    // fully transparent.
    if (q.x < 0 || q.x > 1 || q.y < 0 || q.y > 1) return {0, 0, 0, 0};
    Rgba out = tex.sample(q);
    // The texture is premultiplied, so opacity scales colour and alpha alike.
    for (float& v : out) v *= opacity;
    return out;
  });
}

TEST(CompositorModes, BlurMaskNeverSamplesBeyondItsClip) {
  // Columns 0..33 hold colour A, the rest colour B; the clip ends at column 32, so taps are
  // held inside A even where the blur radius would reach far into B.
  CpuTexture tex{kFrameSize, kFrameSize, {}};
  for (std::uint32_t y = 0; y < kFrameSize; ++y) {
    for (std::uint32_t x = 0; x < kFrameSize; ++x) {
      // Two columns of A lie beyond the clip because of filtering: a tap held exactly at the
      // clip's edge blends columns 31 and 32, and both must still be A. The region itself ends at
      // column 28, so a radius of 16 would otherwise reach column 44.
      for (std::uint8_t v : x < 34 ? std::array<std::uint8_t, 4>{200, 40, 90, 255}
                                   : std::array<std::uint8_t, 4>{10, 250, 10, 255}) {
        tex.px.push_back(v);
      }
    }
  }
  const GpuTexture texture = upload(tex);
  const Box region{4, 8, 24, 40};
  const float radius = 6;
  const Color tint{0, 0, 1, 1};
  const float tint_amount = 0.3f;
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  Layer::Mask mask{radius, Layer::Mask::Blur{texture, {4.0 / 64, 8.0 / 64, 24.0 / 64, 40.0 / 64},
                                             {0, 0, 0.5, 1}, rect(region), 16, tint, tint_amount}};
  const Frame f = frame_of({{mask}}, FrameBackground{FrameBackground::Solid{grey}});
  expect_frame(f, [&](float x, float y) {
    // Blurring a single colour gives that colour back, so one texel stands for the whole blurred
    // picture. Tinted by 0.3 towards blue it becomes about {0.55, 0.11, 0.55}; a trace of B would
    // raise the green.
    const Rgba a = tex.texel(0, 0);
    Rgba mixed{};
    for (int c = 0; c < 3; ++c) mixed[c] = a[c] + (rgba(tint)[c] - a[c]) * tint_amount;
    return over(premultiplied(mixed, region.coverage({x, y}, radius)), rgba(grey));
  });
}

TEST(CompositorModes, HighlightDimsAllButItsFirstEightHoles) {
  std::vector<vl::Rect> holes = {{10, 10, 12, 12}, {30, 20, 20, 10.5}};
  std::vector<vl::Rect> nine;
  // The ninth hole spans columns 54 to 58, still inside the area, so the test can see that it
  // stays dimmed.
  for (int i = 0; i < 9; ++i) nine.push_back({6.0 + i * 6, 30, 4, 20});
  const Box area{4, 4, 56, 56};
  for (const auto& list : {holes, nine}) {
    SCOPED_TRACE(list.size());
    const Frame f = frame_of({{Layer::Mask{8, Layer::Mask::Highlight{rect(area), 0.6f, list}}}},
                             FrameBackground{FrameBackground::Solid{{1, 1, 1, 1}}});
    expect_frame(f, [&](float x, float y) {
      float outside = 1;
      for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 8); ++i) {
        const Box h{float(list[i].x), float(list[i].y), float(list[i].width), float(list[i].height)};
        // Multiplying the uncovered shares lets holes combine without order: one full cover brings
        // the product to 0, and partly covered edges, such as the second hole's bottom at 30.5,
        // dim in proportion. A pixel in no hole ends at 0.4 grey over the white background.
        outside *= 1 - h.coverage({x, y}, 0);
      }
      return over(premultiplied({0, 0, 0, 1}, area.coverage({x, y}, 8) * outside * 0.6f), {1, 1, 1, 1});
    });
  }
}

TEST(CompositorModes, ClickDiscAndRing) {
  struct Case {
    const char* name;
    float ring_width;
    Color edge;
  };
  const Case cases[] = {
      {"disc and ring", 3, {1, 1, 1, 0.9f}},
      {"no ring width", 0, {1, 1, 1, 0.9f}},
      {"transparent ring", 3, {1, 1, 1, 0}},
  };
  const Color fill{1, 0, 0, 0.5f};
  const V2 centre{32, 31.5f};
  const float radius = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frame f = frame_of({{Layer::Click{{centre.x, centre.y}, radius, c.ring_width, fill, c.edge}}});
    expect_frame(f, [&](float x, float y) -> Rgba {
      const float d = std::hypot(x - centre.x, y - centre.y);
      const float disc = 1 - smoothstep(radius - 0.75f, radius + 0.75f, d);
      // ring_width reaches to either side of the radius: 3 gives a full ring from 11 to 17, fading
      // out by 10 and 18. Width 0 needs its own branch, since the formula alone would still leave
      // a thin line around the radius.
      const float ring = c.ring_width > 0 ? 1 - smoothstep(c.ring_width, c.ring_width + 1, std::fabs(d - radius)) : 0;
      const float e = ring * c.edge.alpha;
      // The disc shows only through what the ring leaves free. At d = 14 the disc is 0.5 and the
      // ring 1, so e is 0.9, fa is 0.5 * 0.1 * 0.5 = 0.025, and the pixel is {0.925, 0.9, 0.9,
      // 0.925}.
      const float fa = disc * (1 - e) * fill.alpha;
      return {c.edge.red * e + fill.red * fa, c.edge.green * e + fill.green * fa,
              c.edge.blue * e + fill.blue * fa, e + fa};
    });
  }
}

TEST(CompositorModes, OverlayBlurredAndSharp) {
  const CpuTexture tex = pattern(16, 16);
  const GpuTexture texture = upload(tex);
  const Box box{8, 8, 48, 48};
  const float radius = 10, opacity = 0.8f;
  // 0.25 is the largest blur still drawn sharp, so the second round tests the threshold itself.
  for (float blur : {6.0f, 0.25f}) {
    SCOPED_TRACE(blur);
    const Frame f =
        frame_of({{Layer::Overlay{texture, {0, 0, 1, 1}, rect(box), radius, opacity, blur, std::nullopt, std::nullopt}}});
    // The blur's taps turn with per-pixel noise: a little more room for trigonometry.
    expect_frame(f, [&](float x, float y) {
      const V2 t{(x - box.x) / box.w, (y - box.y) / box.h};
      // The blur is in frame pixels and the taps are in texture coordinates, hence the division by
      // the box: 6 / 48 is 0.125 of the texture.
      Rgba s = blur > 0.25f ? reference::blurred(tex, {x, y}, t, {blur / box.w, blur / box.h}, {0, 0}, {1, 1})
                            : tex.sample(t);
      for (float& v : s) v *= box.coverage({x, y}, radius) * opacity;
      return s;
    }, 3.0f / 255);
  }
}

TEST(CompositorModes, ScreenBorderAndCoverImage) {
  const GpuTexture green = testing::solid_texture(4, 4, {0, 200, 0, 255});
  const CpuTexture wide = pattern(32, 16);
  const Box screen{8, 8, 48, 48};
  const float radius = 10;
  const Color white{1, 1, 1, 1};
  // A border wider than the radius leaves the inner picture square; width 0 draws none.
  for (float border : {12.0f, 0.0f}) {
    SCOPED_TRACE(border);
    Layer::Screen layer{green, {0, 0, 1, 1}, rect(screen), radius, std::nullopt, Border{border, white}};
    const Frame f = frame_of({{layer}}, FrameBackground{FrameBackground::Image{upload(wide)}});
    expect_frame(f, [&](float x, float y) {
      // The 2:1 picture covers the square frame: its middle half of the width is shown, and
      // its alpha is ignored.
      Rgba bg = wide.sample({0.25f + x / kFrameSize * 0.5f, y / kFrameSize});
      bg[3] = 1;
      const Rgba g{0, 200 / 255.0f, 0, 1};
      Rgba out = over(premultiplied(g, screen.coverage({x, y}, radius)), bg);
      if (border <= 0) return out;
      // Border 12 leaves {20, 20, 24, 24}. The inner corner radius would be 10 - 12, below zero,
      // so the inner picture is compared with radius 0.
      const Box inner{screen.x + border, screen.y + border, screen.w - 2 * border, screen.h - 2 * border};
      // Three covers in this order: picture, full border shape, inner picture. The first still
      // matters under the border, because rim pixels that are only partly covered let some of its
      // green through.
      out = over(premultiplied(rgba(white), screen.coverage({x, y}, radius)), out);
      return over(premultiplied(g, inner.coverage({x, y}, 0)), out);
    });
  }
}

TEST(CompositorModes, CameraMirroredAndUngraded) {
  const CpuTexture tex = pattern(8, 8);
  const Box box{0, 0, 64, 64};
  // A neutral grade with a seed draws exactly like no grade, and without its table.
  CameraGrade neutral;
  neutral.grain_seed = 3;
  Layer::Camera camera{upload(tex), {0.25, 0, 0.5, 1}, rect(box), 0, true, std::nullopt, neutral, {}};
  // A table is attached although the grade is neutral, to show that its presence alone does not
  // change the picture.
  auto lut = testing::test_gpu().upload_lut(Lut::identity(2), "unused");
  ASSERT_TRUE(lut);
  camera.lut = *lut;
  const Frame f = frame_of({{camera}});
  expect_frame(f, [&](float x, float y) {
    // Mirroring happens within the shown part of the texture: the left edge of the frame reads u =
    // 0.75 and the right edge 0.25, never the outer quarters as their own area.
    Rgba s = tex.sample({0.25f + (1 - x / kFrameSize) * 0.5f, y / kFrameSize});
    s[3] = 1;  // drawn opaque: the texture's alpha is not used
    return s;
  });
}

TEST(CompositorModes, Transitions) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::optional<std::uint64_t> from;
    float progress;
    Rgba want;
  };
  // The held frame is red, the new frame blue.
  const Case cases[] = {
      {"fade through black, first half", 1, 7, 0.25f, {0.5f, 0, 0, 1}},
      {"fade through black, second half", 1, 7, 0.75f, {0, 0, 0.5f, 1}},
      {"fade through black without from", 1, std::nullopt, 0.25f, {0, 0, 0.25f, 1}},
      {"fade through black from another frame", 1, 8, 0.25f, {0, 0, 0, 1}},
      {"cross-fade", 0, 7, 0.25f, {0.75f, 0, 0.25f, 1}},
      {"cross-fade from another frame", 0, 9, 0.25f, {0, 0, 0.25f, 1}},
      {"blur", 2, 7, 0.5f, {0.5f, 0, 0.5f, 1}},
      {"blur code above 2", 5, 7, 0.5f, {0.5f, 0, 0.5f, 1}},
      {"blur without from", 2, std::nullopt, 0.5f, {0, 0, 0.5f, 1}},
      {"progress clamped", 0, 7, 3.0f, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compositor compositor = testing::make_compositor();
    Frame held = frame_of({}, FrameBackground{FrameBackground::Solid{{1, 0, 0, 1}}});
    held.hold_id = 7;
    ASSERT_TRUE(compositor.render(held));
    // A render without a hold_id in between keeps the held frame.
    ASSERT_TRUE(compositor.render(frame_of({})));
    Frame f = frame_of({}, FrameBackground{FrameBackground::Solid{{0, 0, 1, 1}}});
    // The field order differs from Case: from, progress, kind.
    f.transition = FrameTransition{c.from, c.progress, c.kind};
    testing::expect_matches(testing::render_and_read(compositor, f), kFrameSize, kFrameSize,
                            [&](float, float) { return c.want; }, kTolerance);
  }
}

TEST(CompositorModes, HeldFrameIsBlendedUpright) {
  // A cross-fade at its start shows the held frame alone: the same picture, not flipped.
  Compositor compositor = testing::make_compositor();
  // The solid lies near the top left, so a flip along either axis would move it.
  Frame held = frame_of({{Layer::Solid{{4, 2, 30, 12}, {1, 0.5f, 0, 1}, 3, std::nullopt}}},
                        FrameBackground{FrameBackground::Solid{{0, 0, 1, 1}}});
  held.hold_id = 11;
  const std::vector<std::uint8_t> first = testing::render_and_read(compositor, held);
  Frame next = frame_of({}, FrameBackground{FrameBackground::Solid{{0, 1, 0, 1}}});
  next.transition = FrameTransition{11, 0, 0};
  // Compared byte for byte, without tolerance: at progress 0 none of the green frame may show, and
  // copying the held picture may not shift or round it.
  EXPECT_EQ(testing::render_and_read(compositor, next), first);
}

TEST(CompositorModes, AFrameDrawnToBeHeldLeavesThePictureOnShowWhenAsked) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept on show" : "drawn over");
    Compositor compositor = testing::make_compositor();
    ASSERT_TRUE(compositor.render(frame_of({}, FrameBackground{FrameBackground::Solid{{0, 1, 0, 1}}})));
    const unsigned shown = compositor.target().gl_name();
    // Must come before the render it protects: that render then has to choose another target than
    // the one named in shown.
    if (keep) compositor.keep_on_show();
    Frame held = frame_of({}, FrameBackground{FrameBackground::Solid{{1, 0, 0, 1}}});
    held.hold_id = 7;
    ASSERT_TRUE(compositor.render(held));
    EXPECT_EQ(compositor.target().gl_name() != shown, keep);
    // Asked once only: the blend after it may be drawn where the picture on show was.
    Frame blend = frame_of({}, FrameBackground{FrameBackground::Solid{{0, 0, 1, 1}}});
    blend.transition = FrameTransition{7, 0.25f, 0};
    // The blend is the same in both rounds, three quarters held red and one quarter blue; the
    // green picture must not appear in it.
    testing::expect_matches(testing::render_and_read(compositor, blend), kFrameSize, kFrameSize,
                            [](float, float) { return Rgba{0.75f, 0, 0.25f, 1}; }, kTolerance);
  }
}

TEST(CompositorModes, HeldFrameOfAnotherSizeIsNotUsed) {
  Compositor compositor = testing::make_compositor();
  Frame held = frame_of({}, FrameBackground{FrameBackground::Solid{{1, 0, 0, 1}}});
  // The id will match but the size will not, 32 x 64 against 64 x 64. The held frame must then
  // count as missing, leaving 0.25 blue on black rather than a stretched red.
  held.width = 32;
  held.hold_id = 7;
  ASSERT_TRUE(compositor.render(held));
  Frame f = frame_of({}, FrameBackground{FrameBackground::Solid{{0, 0, 1, 1}}});
  f.transition = FrameTransition{7, 0.25f, 0};
  testing::expect_matches(testing::render_and_read(compositor, f), kFrameSize, kFrameSize,
                          [](float, float) { return Rgba{0, 0, 0.25f, 1}; }, kTolerance);
}

TEST(CompositorModes, FrameOf300QuadsIsDrawnWhole) {
  // A background, 299 small squares and a transition after them: every one must show.
  std::vector<Layer> layers;
  // Red and green together encode the index, so squares cannot be mistaken for one another: 255
  // gives red 1, green 0, and 256 gives red 0, green 1.
  auto colour_of = [](int i) { return Color{float(i % 256) / 255, float(i / 256), 0.5f, 1}; };
  for (int i = 0; i < 299; ++i) {
    // Squares of 2 pixels at a pitch of 3, 21 to a row, fill 63 of the 64 columns. The last, 298,
    // is column 4 of row 14 and starts at (12, 42).
    layers.push_back({Layer::Solid{{i % 21 * 3.0, i / 21 * 3.0, 2, 2}, colour_of(i), 0, std::nullopt}});
  }
  Frame f = frame_of(std::move(layers), FrameBackground{FrameBackground::Solid{{1, 1, 1, 1}}});
  f.transition = FrameTransition{std::nullopt, 0.5f, 1};  // black of alpha 0.5 over all
  expect_frame(f, [&](float x, float y) -> Rgba {
    const int cx = int(x) / 3, cy = int(y) / 3, i = cy * 21 + cx;
    Rgba c{1, 1, 1, 1};
    // Pixel column 63 gives cx = 21, which would otherwise count as the first square of the next
    // row. Gaps and places after square 298 keep the white background.
    if (int(x) % 3 < 2 && int(y) % 3 < 2 && cx < 21 && i < 299) c = rgba(colour_of(i));
    return {c[0] * 0.5f, c[1] * 0.5f, c[2] * 0.5f, 1};
  });
}

TEST(CompositorModes, EmptyFrameIsTransparentAndSizeChangesReplaceTheTarget) {
  Compositor compositor = testing::make_compositor();
  Frame big = frame_of({}, FrameBackground{FrameBackground::Solid{{1, 1, 1, 1}}});
  ASSERT_TRUE(compositor.render(big));
  Frame small;
  small.width = 5;
  small.height = 3;
  const std::vector<std::uint8_t> px = testing::render_and_read(compositor, small);
  // The white frame came first, so any pixel left over from it would show as a non-zero byte.
  EXPECT_EQ(px, std::vector<std::uint8_t>(5 * 3 * 4, 0));
  EXPECT_EQ(compositor.target().width(), 5u);
}

}  // namespace
}  // namespace vl_render
