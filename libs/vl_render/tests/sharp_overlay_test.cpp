// A sharp premultiplied overlay (a title, a caption, an image) is drawn where it is covered
// whole by a cheaper program than its edges: there it writes what the full program writes for
// the same picture as an unturned sprite (its texel times its opacity, blended over), to the
// byte, however it is placed, scaled, rounded or cut to the rows it shows.

#include <gtest/gtest.h>

#include <vector>

#include "gpu_fixture.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kOverlayWidth = 320, kOverlayHeight = 180;

std::vector<std::uint8_t> patterned_premultiplied(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const auto a = std::uint8_t((i * 2654435761u) >> 9);
    for (std::size_t c = 0; c < 3; ++c) px[i + c] = std::uint8_t(((i + c) * 40503u >> 5) % (a + 1u));
    px[i + 3] = a;
  }
  return px;
}

TEST(SharpOverlay, WhereCoveredWholeItMatchesTheFullProgramToTheByte) {
  const GpuTexture picture = testing::texture_of(64, 40, patterned_premultiplied(64, 40));
  const GpuTexture backdrop = testing::texture_of(kOverlayWidth, kOverlayHeight,
                                                  patterned_premultiplied(kOverlayWidth, kOverlayHeight));
  struct Case {
    const char* name;
    vl::Rect dst;
    float radius, opacity;
    std::optional<vl::Rect> visible;
    std::vector<vl::Rect> rows;
  };
  const Case cases[] = {
      {"one to one", {40, 30, 64, 40}, 0, 1, {}, {}},
      {"scaled up at fractions of a pixel, see-through", {20.25, 12.6, 150.5, 93.3}, 0, 0.6f, {}, {}},
      {"scaled down, rounded", {100.5, 80.75, 41, 27}, 8, 0.85f, {}, {}},
      {"cut to two rows of it", {30.5, 20.5, 200, 125}, 4, 0.9f, vl::Rect{0, 0, 1, 1},
       {{0, 0.1, 1, 0.2}, {0, 0.6, 1, 0.25}}},
  };
  for (const Case& at : cases) {
    SCOPED_TRACE(at.name);
    Frame overlaid, sprite;
    for (Frame* f : {&overlaid, &sprite}) {
      f->width = kOverlayWidth;
      f->height = kOverlayHeight;
      f->background.kind = FrameBackground::Image{backdrop};
    }
    Layer::Overlay overlay{picture, {0, 0, 1, 1}, at.dst, at.radius, at.opacity, 0, {}, at.visible, at.rows};
    overlaid.layers.push_back(Layer{overlay});
    sprite.layers.push_back(Layer{Layer::Cursor{picture, at.dst, {}, 0, at.opacity}});
    Compositor c = testing::make_compositor();
    const auto from_overlay = testing::render_and_read(c, overlaid);
    const auto from_sprite = testing::render_and_read(c, sprite);
    ASSERT_EQ(from_overlay.size(), from_sprite.size());
    // Two pixels in from the edges and the corners' arcs, and within the rows shown.
    const double inset = 2 + at.radius;
    std::size_t compared = 0, differing = 0;
    for (std::uint32_t y = 0; y < kOverlayHeight; ++y) {
      for (std::uint32_t x = 0; x < kOverlayWidth; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const bool across = cx > at.dst.x + 2 && cx < at.dst.x + at.dst.width - 2 && cy > at.dst.y + inset &&
                            cy < at.dst.y + at.dst.height - inset;
        const bool down = cx > at.dst.x + inset && cx < at.dst.x + at.dst.width - inset && cy > at.dst.y + 2 &&
                          cy < at.dst.y + at.dst.height - 2;
        if (!across && !down) continue;
        bool in_rows = at.rows.empty();
        for (const vl::Rect& r : at.rows) {
          const double y0 = at.dst.y + (r.y + 0.02) * at.dst.height, y1 = at.dst.y + (r.y + r.height - 0.02) * at.dst.height;
          in_rows = in_rows || (cy > y0 && cy < y1);
        }
        if (!in_rows) continue;
        const std::size_t i = (std::size_t{y} * kOverlayWidth + x) * 4;
        ++compared;
        for (std::size_t k = 0; k < 4; ++k) differing += from_overlay[i + k] != from_sprite[i + k];
      }
    }
    EXPECT_GT(compared, 500u);
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
}  // namespace vl_render
