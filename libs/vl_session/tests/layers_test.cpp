/*
 * Checks the numbers that end up in screen masks, camera bubbles, gradient backgrounds and
 * recorded window areas, without drawing a frame. Inputs are small hand-made values whose results
 * can be worked out on paper; the GPU only supplies a blank texture for the screen. The tests
 * share no state, and much of what they cover is conversion between source pixels, fractions of
 * the video and output pixels, with out-of-range input clamped or skipped.
 */
#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_session/camera_layer.h"
#include "vl_session/edit_session.h"
#include "vl_session/mask_layers.h"
#include "vl_session/recording_sources.h"

namespace vl_session {
namespace {

using vl_project::Rect;
using vl_render::Layer;

// The highlight opacity of 1.5 is deliberately out of range, so that a dim of 1 proves the clamp.
vl_project::Mask mask(const char* type, std::vector<Rect> bounds, double start = 0, double end = 1000) {
  vl_project::Mask m;
  m.type = type;
  m.bounds = std::move(bounds);
  m.source_start_ms = start;
  m.source_end_ms = end;
  m.blur = 10;
  m.highlight_mask_opacity = 1.5;
  return m;
}

// The shown half is 200 x 200 source pixels, so a mask pixel becomes 4 output pixels across and 2
// down. The last member, the frame in CPU memory, is null.
ScreenCover cover(double s) {
  auto texture = testing::gpu().blank_texture(200, 100, "screen");
  EXPECT_TRUE(texture);
  // The screen at (100, 50) in 800 x 400 output pixels, showing the right half of a 400 x 200 video.
  return ScreenCover{s, {100, 50, 800, 400}, 12, {0.5, 0, 0.5, 1}, 400, 200, *texture, nullptr};
}

// At 500 the mask that starts there counts and the one that ends there does not. The two backdrops
// together add one blur and one dim, after the masks.
TEST(MaskLayers, BlursAndHighlightsInTheirRangesAndBackdropsLast) {
  std::vector<Layer> out;
  const std::vector<Rect> ten(10, Rect{10, 10, 20, 20});
  add_mask_layers(cover(500),
                  {mask("highlight", ten), mask("sensitive-data", {{0, 0, 100, 50}, {0, 0, 0, 30}, {50, 100, 50, 50}}),
                   mask("blur", {{0, 0, 10, 10}}, 500, 600), mask("blur", {{0, 0, 10, 10}}, 0, 500)},
                  {{1, 0.5, 0.5}, {2, 1, 1}}, out);
  ASSERT_EQ(out.size(), 6u);  // one highlight, two blurs (zero width skipped), the start-inclusive one, backdrops

  const auto& h = std::get<Layer::Mask::Highlight>(std::get<Layer::Mask>(out[0].kind).kind);
  EXPECT_EQ(h.holes.size(), 10u);
  EXPECT_EQ(h.dim, 1.0f);
  // Mask coordinates count from the shown part, not from the whole video: (10, 10) lands at (140,
  // 70).
  EXPECT_EQ(h.holes[0], (vl::Rect{100 + 10 / 200.0 * 800, 50 + 10 / 200.0 * 400, 80, 40}));

  const auto& m1 = std::get<Layer::Mask>(out[1].kind);
  const auto& b1 = std::get<Layer::Mask::Blur>(m1.kind);
  EXPECT_EQ(b1.dst, (vl::Rect{100, 50, 400, 100}));
  // In texture terms the same rectangle starts at the crop's left edge, 0.5, and is 100 / 400
  // wide. The clip is the whole shown part, not just the mask.
  EXPECT_EQ(b1.uv, (vl::Rect{0.5, 0, 0.25, 0.25}));
  EXPECT_EQ(b1.clip, (vl::Rect{0.5, 0, 0.5, 1}));
  // Blur is scaled from video pixels to texture pixels: the texture is 200 wide for a video of
  // 400, so 10 becomes 5.
  EXPECT_FLOAT_EQ(b1.blur, 10 * 200 / 400.0f);
  EXPECT_FLOAT_EQ(b1.tint_amount, 0.5f);
  EXPECT_EQ(b1.tint, (vl_render::Color{0, 0, 0, 1}));  // no CPU frame
  // 8 source pixels become 32 here; the limit of 50 is half the rectangle's smaller side.
  EXPECT_FLOAT_EQ(m1.radius, std::min(8 * 800 / 200.0, 50.0));
  EXPECT_EQ(std::get<Layer::Mask::Blur>(std::get<Layer::Mask>(out[2].kind).kind).dst.y, 50 + 100 / 200.0 * 400);

  const auto& backdrop = std::get<Layer::Mask::Blur>(std::get<Layer::Mask>(out[4].kind).kind);
  EXPECT_FLOAT_EQ(backdrop.blur, 1 * 28 * 100 / 1000.0f);  // backdropBlur 2 counts as 1
  EXPECT_FLOAT_EQ(backdrop.tint_amount, 0);
  const auto& dim = std::get<Layer::Solid>(out[5].kind);
  EXPECT_FLOAT_EQ(dim.color.alpha, 0.7f);
  EXPECT_EQ(dim.dst, cover(0).screen);

  std::vector<Layer> none;
  add_mask_layers(cover(1000), {mask("blur", {{0, 0, 10, 10}})}, {}, none);  // the end is exclusive
  EXPECT_TRUE(none.empty());
}

TEST(MaskLayers, TintIsTheMeanAroundTheRectangle) {
  vl_media::reader::VideoFrame frame;
  frame.width = 8;
  frame.height = 8;
  auto px = std::make_shared<vl_media::reader::PictureBytes>(8 * 8 * 4, 0);
  // Every pixel is the same, so the mean does not depend on which ones are sampled: red 1 and blue
  // 51 / 255 = 0.2. Alpha stays 0 and must not weigh the colour down.
  for (std::size_t i = 0; i < px->size(); i += 4) (*px)[i] = 255, (*px)[i + 2] = 51;
  frame.data = px;
  const auto c = mean_colour_around(&frame, {0.25, 0.25, 0.5, 0.5}, 8, 8);
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->red, 100 * 255 / 25500.0f);
  EXPECT_FLOAT_EQ(c->blue, 100 * 51 / 25500.0f);
  frame.bgra = true;  // the same bytes decoded blue first
  const auto swapped = mean_colour_around(&frame, {0.25, 0.25, 0.5, 0.5}, 8, 8);
  ASSERT_TRUE(swapped);
  EXPECT_FLOAT_EQ(swapped->red, c->blue);
  EXPECT_FLOAT_EQ(swapped->blue, c->red);
  // An 8 x 8 frame needs 256 bytes; with 10 there is no colour, rather than a read past the end.
  frame.data = std::make_shared<vl_media::reader::PictureBytes>(10);  // too short to be this frame
  EXPECT_FALSE(mean_colour_around(&frame, {0, 0, 1, 1}, 8, 8));
}

TEST(CameraLayer, BubblesStayOnTheVisibleScreenAndCropsCoverTheBox) {
  CameraPlacement g;
  g.screen.canvas = {0, 0, 1777.78, 1000};
  g.screen.screen_content = {100, 100, 1600, 800};
  g.camera = FloatingCamera{0.5, 0.5, 1, 0.8, 1, 1};
  const auto r = camera_canvas_rect(g, false, g.screen.screen_content);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->width, 200);  // min(1600, 800) x 0.5 x 0.5
  // The padding is 40, so x is 1460 and the right edge 1660, 40 short of the screen's edge at
  // 1700.
  EXPECT_DOUBLE_EQ(r->x, 100 + 40 + (1600 - 80 - 200));  // bottom-right with padding 0.5 x 200 x 0.4
  // The zoomed screen reaches past the canvas, so the bubble is placed in the part that both
  // share. Its width is 0.8 of the former 200, and its padding shrinks along to 32.
  const auto zoomed = camera_canvas_rect(g, true, {-500, -400, 3200, 1600});
  EXPECT_DOUBLE_EQ(zoomed->width, 160);
  EXPECT_DOUBLE_EQ(zoomed->x + zoomed->width + 32, 1777.78);  // inside the canvas part of the zoomed screen

  g.camera = FloatingCamera{1, 0, 2, 1, 1, 1};  // wider than the screen: pinned to the top-left
  const auto big = camera_canvas_rect(g, false, {100, 100, 300, 200});
  EXPECT_DOUBLE_EQ(big->x, 100);
  g.camera = NoCamera{};
  EXPECT_FALSE(camera_canvas_rect(g, false, g.screen.screen_content));

  const Rect square = cover_crop({0, 0, 1, 1}, 1, 1920, 1080);  // the centre square of 16:9
  EXPECT_NEAR(square.width, 1080.0 / 1920, 1e-12);
  EXPECT_NEAR(square.x, (1 - 1080.0 / 1920) / 2, 1e-12);
  // The crop is 500 x 500 pixels; at 16:9 it keeps its width and loses height evenly at top and
  // bottom, giving 0.28125 from y 0.309375.
  const Rect tall = cover_crop({0.2, 0.2, 0.5, 0.5}, 16.0 / 9, 1000, 1000);
  EXPECT_NEAR(tall.height, 0.5 * 9 / 16, 1e-12);
  EXPECT_NEAR(tall.y, 0.2 + (0.5 - 0.5 * 9 / 16) / 2, 1e-12);
}

TEST(Background, GradientKeepsEveryStopAndBlackensBadColours) {
  vl_project::Gradient g{{0.1, 0.2}, {0.9, 1}, {}};
  // The bad stop stays in the list as opaque black, so the stops after it keep their index and
  // position.
  for (int i = 0; i < 10; ++i) g.stops.push_back({i == 3 ? "nope" : "#ff000080", i / 9.0});
  const auto out = gradient_of(g);
  ASSERT_EQ(out.stops.size(), 10u);
  EXPECT_EQ(out.stops[0].red, 1.0f);
  EXPECT_NEAR(out.stops[0].alpha, 128 / 255.0f, 1e-6);
  EXPECT_EQ(out.stops[3].red, 0.0f);
  EXPECT_EQ(out.stops[3].alpha, 1.0f);
  EXPECT_FLOAT_EQ(out.stops[9].position, 1.0f);
  EXPECT_EQ(out.start, (vl_render::FramePoint{0.1f, 0.2f}));
}

TEST(RecordingSources, CornerMovesBecomeAreasOfTheVideo) {
  EXPECT_TRUE(source::bounds_changes({}, {0, 0, 100, 50}, 1000, 400, 200).empty());
  // The first area holds from time 0. The move's time has the start, 1000, taken off, and only the
  // corner changes: (40, 20) in 400 x 200 is (0.1, 0.1).
  const auto one = source::bounds_changes({{3000, 40, 20}}, {10, 10, 100, 50}, 1000, 400, 200);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0], (BoundsChange{{10 / 400.0, 10 / 200.0, 0.25, 0.25}, 0}));
  EXPECT_EQ(one[1], (BoundsChange{{0.1, 0.1, 0.25, 0.25}, 2000}));
}

}  // namespace
}  // namespace vl_session
