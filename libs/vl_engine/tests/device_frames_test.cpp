/*
 * Checks the geometry and colours device_frame gives for a target rectangle, and the text keys
 * that name a device and colour pair. The body keeps its proportion and is centred in the target;
 * bezel, corner radius and button thickness scale with the body's shorter side. The tests with
 * fixed numbers therefore pin the body first and then the parts derived from it. Shapes are looked
 * up by index, so their order in the list is part of what is tested.
 */
#include "vl_engine/device_frames.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

// The expected values are rounded to two decimals, so each may be off by 0.005 before any error in
// the result.
constexpr double kTol = 0.01;

void expect_rect(const vl::Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, kTol);
  EXPECT_NEAR(r.y, y, kTol);
  EXPECT_NEAR(r.width, w, kTol);
  EXPECT_NEAR(r.height, h, kTol);
}

TEST(DeviceFrames, KeysRoundTrip) {
  for (const auto& kind : DEVICE_KINDS) {
    for (const auto& color : FRAME_COLORS) {
      const std::string key = device_frame_key(kind.id, color.id);
      EXPECT_EQ(parse_device_frame_key(key), std::pair(kind.id, color.id)) << key;
    }
  }
  // The device id holds a hyphen itself, so a key cannot be split at its first hyphen.
  EXPECT_EQ(device_frame_key(DeviceKind::PunchHole, FrameColor::Natural), "punch-hole-natural");
  EXPECT_EQ(parse_device_frame_key(" \ttablet-white\n"), std::pair(DeviceKind::Tablet, FrameColor::White));
  // Surrounding white space is accepted, but case, separator and the order of the parts are
  // strict.
  for (const char* bad : {"PHONE-BLACK", "phone_black", "phone", "phone-", "phone-gold", "punch-black-hole", ""}) {
    EXPECT_EQ(parse_device_frame_key(bad), std::nullopt) << bad;
  }
}

TEST(DeviceFrames, PhoneOnItsSide) {
  const DeviceFrame f = device_frame(DeviceKind::Phone, FrameColor::Black, 0, 0, 1920, 1080);
  // Centred across the target: (1080 - 932.34) / 2 = 73.83. The radius below is 0.17 of the
  // height, 932.34.
  expect_rect(f.body, 0, 73.83, 1920, 932.34);
  EXPECT_NEAR(f.radius, 158.50, kTol);
  expect_rect(f.screen, 42.89, 116.72, 1834.22, 846.57);
  // The content keeps the target's 16:9 inside the screen: 846.57 * 1920 / 1080 = 1505, centred at
  // (1920 - 1505) / 2 = 207.5.
  expect_rect(f.content, 207.50, 116.72, 1505.00, 846.57);
  EXPECT_NEAR(f.content_radius, 11.19, kTol);
  ASSERT_EQ(f.shapes.size(), 7u);
  // Fractions 0.15, 0.23, 0.32 and 0.26 of the body's length; the last is smaller because that
  // button sits on the opposite edge.
  const double button_x[] = {288.00, 441.60, 614.40, 499.20};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.shapes[i].color, "#232326");
    EXPECT_NEAR(f.shapes[i].x, button_x[i], kTol);
    EXPECT_NEAR(f.shapes[i].height, 16.78, kTol);
  }
  EXPECT_NEAR(f.shapes[3].y, 73.83 - 8.39, kTol);  // button 4 on the top edge
  EXPECT_EQ(f.shapes[4].color, "#55555b");          // rim, then band, then bezel
  EXPECT_EQ(f.shapes[4].x, f.body.x);
  EXPECT_EQ(f.shapes[6].color, "#050506");
  ASSERT_EQ(f.overlay.size(), 1u);
  EXPECT_NEAR(f.overlay[0].x, 68.28, kTol);
  EXPECT_NEAR(f.overlay[0].y, 413.02, kTol);
  EXPECT_NEAR(f.overlay[0].width, 74.50, kTol);
  EXPECT_NEAR(f.overlay[0].height, 253.97, kTol);
  EXPECT_NEAR(f.overlay[0].radius, 37.25, kTol);
}

TEST(DeviceFrames, PunchHoleUpright) {
  const DeviceFrame f = device_frame(DeviceKind::PunchHole, FrameColor::Silver, 0, 0, 1080, 1920);
  expect_rect(f.body, 73.83, 0, 932.34, 1920);
  // Buttons straddle the edge by half their thickness: 73.83 - 8.39 on the left, 73.83 + 932.34 -
  // 8.39 on the right.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.shapes[i].x, 65.44, kTol);
  EXPECT_NEAR(f.shapes[3].x, 997.78, kTol);
  ASSERT_EQ(f.overlay.size(), 1u);
  EXPECT_NEAR(f.overlay[0].x, 525.61, kTol);
  EXPECT_NEAR(f.overlay[0].y, 72.52, kTol);
  EXPECT_NEAR(f.overlay[0].width, 28.78, kTol);
  EXPECT_EQ(f.overlay[0].color, "#000000");
}

TEST(DeviceFrames, TabletUpright) {
  const DeviceFrame f = device_frame(DeviceKind::Tablet, FrameColor::White, 0, 0, 1000, 1000);
  expect_rect(f.body, 136.70, 0, 726.59, 1000);
  EXPECT_NEAR(f.radius, 47.23, kTol);
  // One button instead of the phone's four, and the dot comes last, at index 4.
  ASSERT_EQ(f.shapes.size(), 5u);
  EXPECT_NEAR(f.shapes[0].x, 856.76, kTol);
  EXPECT_NEAR(f.shapes[0].y, 60.00, kTol);
  EXPECT_NEAR(f.shapes[0].width, 13.08, kTol);
  EXPECT_NEAR(f.shapes[0].height, 60.00, kTol);
  const FrameShape& dot = f.shapes[4];
  EXPECT_EQ(dot.color, "#1c1c20");
  EXPECT_NEAR(dot.x, 495.64, kTol);
  EXPECT_NEAR(dot.y, 21.80, kTol);
  EXPECT_NEAR(dot.width, 8.72, kTol);
  EXPECT_TRUE(f.overlay.empty());
  expect_rect(f.content, 181.03, 181.03, 637.95, 637.95);
  EXPECT_NEAR(f.content_radius, 8.72, kTol);
}

TEST(DeviceFrames, EdgeShapes) {
  // Exactly 1.15 lies on its side.
  const DeviceFrame side = device_frame(DeviceKind::Tablet, FrameColor::Black, 0, 0, 115, 100);
  EXPECT_GT(side.body.width, side.body.height);
  // A recording of the screen's own proportion fills it and takes the bezel's inner rounding.
  const DeviceFrame upright = device_frame(DeviceKind::Phone, FrameColor::Black, 0, 0, 1000, 1000);
  const double aspect = upright.screen.width / upright.screen.height;
  const DeviceFrame fitted = device_frame(DeviceKind::Phone, FrameColor::Black, 0, 0, 1000 * aspect, 1000);
  EXPECT_NEAR(fitted.content.width, fitted.screen.width, 1e-6);
  // 0.124 is the body's radius factor 0.17 less the bezel's 0.046.
  EXPECT_NEAR(fitted.content_radius, 0.124 * fitted.body.width, 1e-6);
  // A rectangle of zero size gives a frame of zero size.
  const DeviceFrame none = device_frame(DeviceKind::Phone, FrameColor::Black, 5, 5, 0, 0);
  EXPECT_EQ(none.body.width, 0);
  EXPECT_EQ(none.content.width, 0);
}

}  // namespace
}  // namespace vl_engine
