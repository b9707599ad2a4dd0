// Quads drawn over only the pixels they can change leave the frame exactly as drawn whole:
// a sharp overlay kept to its visible part, and a quad left out where the next one is opaque.
#include <gtest/gtest.h>

#include "gpu_fixture.h"
#include "vl_render/text/text_image.h"

namespace vl_render {
namespace {

constexpr std::uint32_t kFrameWidth = 96, kFrameHeight = 64;

Frame drawn_pixels_frame(std::vector<Layer> layers) {
  Frame f;
  f.width = kFrameWidth;
  f.height = kFrameHeight;
  f.layers = std::move(layers);
  f.background = FrameBackground{FrameBackground::Solid{{0.2f, 0.4f, 0.6f, 1}}};
  return f;
}

std::vector<std::uint8_t> drawn_bytes(const Frame& frame) {
  Compositor compositor = testing::make_compositor();
  return testing::render_and_read(compositor, frame);
}

// A text-like image: transparent but for a patch of varied, premultiplied pixels.
text::TextImage clear_but_a_patch() {
  text::TextImage image{std::vector<std::uint8_t>(40 * 30 * 4, 0), 40, 30};
  for (std::uint32_t y = 9; y < 17; ++y) {
    for (std::uint32_t x = 13; x < 25; ++x) {
      const std::uint8_t a = std::uint8_t(60 + (x * 37 + y * 11) % 196);
      std::uint8_t* p = image.rgba.data() + (y * 40 + x) * 4;
      p[0] = std::uint8_t(a * ((x * 5) % 8) / 8), p[1] = std::uint8_t(a / 2), p[2] = std::uint8_t(a * (y % 3) / 3);
      p[3] = a;
    }
  }
  return image;
}

TEST(DrawnPixels, TheVisiblePartOfATextImageHoldsEveryPixelThatIsNotClear) {
  EXPECT_EQ(text::visible_part(clear_but_a_patch()), (vl::Rect{13 / 40.0, 9 / 30.0, 12 / 40.0, 8 / 30.0}));
  text::TextImage clear{std::vector<std::uint8_t>(8 * 4 * 4, 0), 8, 4};
  EXPECT_EQ(text::visible_part(clear), vl::Rect{});
  clear.rgba[(3 * 8 + 7) * 4 + 1] = 1;  // one green byte in the last pixel, with alpha 0
  EXPECT_EQ(text::visible_part(clear), (vl::Rect{7 / 8.0, 3 / 4.0, 1 / 8.0, 1 / 4.0}));
}

TEST(DrawnPixels, ASharpOverlayKeptToItsVisiblePartDrawsTheSameFrame) {
  const text::TextImage image = clear_but_a_patch();
  const GpuTexture texture = testing::texture_of(image.width, image.height, image.rgba);
  struct Case {
    const char* what;
    vl::Rect uv, dst;
  };
  const std::vector<Case> cases = {
      {"one to one, on whole pixels", {0, 0, 1, 1}, {20, 10, 40, 30}},
      {"scaled up, at a fraction of a pixel", {0, 0, 1, 1}, {3.3, -7.6, 89.5, 71.25}},
      {"scaled down", {0, 0, 1, 1}, {30.7, 20.2, 21.4, 15.9}},
      {"part of the texture, running off the frame", {0.25, 0.2, 0.5, 0.6}, {60.5, 30.5, 60, 40}},
  };
  for (const Case& c : cases) {
    Layer::Overlay whole{texture, c.uv, c.dst, 3, 0.8f, 0, std::nullopt, std::nullopt};
    Layer::Overlay kept = whole;
    kept.visible = text::visible_part(image);
    EXPECT_EQ(drawn_bytes(drawn_pixels_frame({Layer{whole}})), drawn_bytes(drawn_pixels_frame({Layer{kept}})))
        << c.what;
  }
}

// Two lines of text-like pixels, the second narrower, with clear rows between them.
text::TextImage two_lines() {
  text::TextImage image{std::vector<std::uint8_t>(40 * 30 * 4, 0), 40, 30};
  const auto line = [&](std::uint32_t top, std::uint32_t bottom, std::uint32_t left, std::uint32_t right) {
    for (std::uint32_t y = top; y < bottom; ++y) {
      for (std::uint32_t x = left; x < right; ++x) {
        const std::uint8_t a = std::uint8_t(80 + (x * 29 + y * 13) % 176);
        std::uint8_t* p = image.rgba.data() + (y * 40 + x) * 4;
        p[0] = std::uint8_t(a * (x % 5) / 5), p[1] = a, p[2] = std::uint8_t(a / 3), p[3] = a;
      }
    }
  };
  line(3, 9, 2, 37);
  line(16, 23, 6, 19);
  return image;
}

TEST(DrawnPixels, ASharpOverlayKeptToItsLinesDrawsTheSameFrame) {
  const text::TextImage image = two_lines();
  const std::vector<vl::Rect> rows = text::visible_rows(image);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (vl::Rect{2 / 40.0, 3 / 30.0, 35 / 40.0, 6 / 30.0}));
  EXPECT_EQ(rows[1], (vl::Rect{6 / 40.0, 16 / 30.0, 13 / 40.0, 7 / 30.0}));
  EXPECT_EQ(text::visible_part(image), (vl::Rect{2 / 40.0, 3 / 30.0, 35 / 40.0, 20 / 30.0}));
  EXPECT_TRUE(text::visible_rows(text::TextImage{std::vector<std::uint8_t>(8 * 4 * 4, 0), 8, 4}).empty());

  const GpuTexture texture = testing::texture_of(image.width, image.height, image.rgba);
  struct Case {
    const char* what;
    vl::Rect uv, dst;
  };
  const Case cases[] = {
      {"one to one", {0, 0, 1, 1}, {20, 10, 40, 30}},
      {"scaled up, at a fraction of a pixel", {0, 0, 1, 1}, {3.3, -7.6, 89.5, 71.25}},
      {"scaled down until the lines touch", {0, 0, 1, 1}, {30.7, 20.2, 12.4, 9.3}},
      {"part of the texture, running off the frame", {0.25, 0.2, 0.5, 0.6}, {60.5, 30.5, 60, 40}},
  };
  for (const Case& c : cases) {
    Layer::Overlay whole{texture, c.uv, c.dst, 3, 0.8f, 0, std::nullopt, std::nullopt};
    Layer::Overlay kept = whole;
    kept.visible = text::visible_part(image);
    kept.visible_rows = rows;
    EXPECT_EQ(drawn_bytes(drawn_pixels_frame({Layer{whole}})), drawn_bytes(drawn_pixels_frame({Layer{kept}})))
        << c.what;
  }
}

TEST(DrawnPixels, AQuadIsLeftOutWhereTheNextIsOpaque) {
  const DropShadow shadow{{0, 0, 0, 1}, {3, 4}, 6, 0.7f, 0};
  const Layer::Solid shaded{{20.5, 12.25, 40, 30}, {0.9f, 0.3f, 0.1f, 1}, 5, shadow};
  // The same quads with a clear one between the shadow and its solid, which keeps the shadow
  // from being cut and changes nothing itself.
  Layer::Solid shadow_only = shaded;
  shadow_only.color = {0, 0, 0, 0};
  Layer::Solid body = shaded;
  body.shadow.reset();
  // A larger opaque solid under both, so the shaded one is not the frame's largest cover.
  const Layer::Solid under{{0, 0, 80, 60}, {0.1f, 0.6f, 0.3f, 1}, 0, std::nullopt};
  EXPECT_EQ(drawn_bytes(drawn_pixels_frame({Layer{under}, Layer{shaded}})),
            drawn_bytes(drawn_pixels_frame({Layer{under}, Layer{shadow_only}, Layer{body}})));
}

}  // namespace
}  // namespace vl_render
