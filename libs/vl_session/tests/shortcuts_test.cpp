/*
 * Checks the keyboard badges from the choice of a press to the finished layer. shown_press picks
 * the press and its opacity for a time, badge_rect places the badge, badge_row sets its size and
 * colours, and shortcut_layer joins these and appends one sprite to the caller's layers. The
 * expected values are worked out by hand from fixed presses and frame sizes.
 */
#include "vl_session/shortcuts.h"

#include <gtest/gtest.h>

#include "package_fixture.h"

namespace vl_session::shortcuts {
namespace {

// In order of time. The gaps matter to the cases: 500 ms, so the second press comes while the
// first is still shown, and 3500 ms, long after the second has gone.
const std::vector<vl_engine::Keystroke> kPresses = {
    {{"⌘", "C"}, 1000}, {{"⌘", "V"}, 1500}, {{"⌃", "A"}, 5000}};

TEST(Shortcuts, PressShownAndItsOpacity) {
  struct Case {
    double t;
    std::optional<double> press;  // the time of the press shown
    float opacity;
  };
  // A press is shown for 1200 ms, fading over the last 250. The one at 1500 has 1 ms left at 2699,
  // so its opacity is 1/250.
  const Case cases[] = {
      {999, {}, 0},
      {1000, 1000, 0},     // fading in
      {1040, 1000, 0.5f},  // half of the 80 ms fade-in
      {1400, 1000, 1},
      {1600, 1500, 1},              // replaces the press 500 ms before: no new fade-in
      {2450, 1500, 1},              // 250 ms before its end
      {2699, 1500, 1.0f / 250},     // 1199 ms old
      {2700, {}, 0},                // 1200 ms old
      {5040, 5000, 0.5f},           // the last press was long before: fades in again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const auto shown = shown_press(kPresses, c.t);
    // Checks first that both sides agree on whether a press is shown, so neither optional is read
    // while empty.
    ASSERT_EQ(shown.has_value(), c.press.has_value());
    if (!shown) continue;
    EXPECT_EQ(shown->press->time_ms, *c.press);
    EXPECT_NEAR(shown->opacity, c.opacity, 1e-6);
  }
  EXPECT_FALSE(shown_press({}, 1000));
}

TEST(Shortcuts, BadgesSitAboveCaptionsInTheLowerHalf) {
  struct Case {
    const char* what;
    bool captions;
    double caption_y, caption_size;
    double badge_h;
    double want_y;  // of a badge of that height in a 1600 x 1000 frame
  };
  // Captions in the lower half take 1.9 times their size: 0.05 gives 95 of 1000 and 0.3 gives 570.
  // A 50-high badge above the first ends at y = 1000 - 45 - 95 - 50 = 810. For the 600-high one
  // the sum is -215, which becomes 0.
  const Case cases[] = {
      {"captions at the bottom", true, 1.0, 0.05, 50, std::round(1000 - 45 - 95 - 50.0)},
      {"captions in the upper half", true, 0.5, 0.05, 50, 1000 - 45 - 50},
      {"captions off", false, 1.0, 0.05, 50, 1000 - 45 - 50},
      {"large captions count as 0.3", true, 0.9, 0.5, 50, std::round(1000 - 45 - 570 - 50.0)},
      {"taller than the room: at the top", true, 1.0, 0.3, 600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vl_project::CaptionsConfig config;
    config.enable_transcript = c.captions;
    config.position01.y = c.caption_y;
    config.size_ratio = c.caption_size;
    // The odd width tests the rounding: (1600 - 301) / 2 = 649.5 goes to 650.
    EXPECT_EQ(badge_rect(config, 301, c.badge_h, 1600, 1000),
              (vl::Rect{std::round((1600 - 301) * 0.5), c.want_y, 301, c.badge_h}));
  }
}

TEST(Shortcuts, KeycapSizeAndPlate) {
  vl_project::CaptionsConfig config;
  config.background_color = "#ff0000";
  EXPECT_FLOAT_EQ(badge_row(kPresses[0], config, 1000, 1000).size, 70);
  config.shortcuts_size_ratio = 0.01;
  EXPECT_FLOAT_EQ(badge_row(kPresses[0], config, 1000, 1000).size, 14);
  // A ratio 50 times as large makes the keycap only 15 times as large, 14 to 210, so the size does
  // not simply follow the ratio over this range.
  config.shortcuts_size_ratio = 0.5;
  const auto row = badge_row(kPresses[0], config, 1000, 1000);
  EXPECT_FLOAT_EQ(row.size, 210);
  EXPECT_EQ(row.keys, kPresses[0].keys);
  EXPECT_EQ(row.cap_color, (vl_render::text::Rgba{1, 0, 0, 0.78f}));
  EXPECT_FLOAT_EQ(row.max_width, 900);
  config.background_color = "nope";
  // An unreadable colour turns the plate black but keeps its 0.78 opacity.
  EXPECT_EQ(badge_row(kPresses[0], config, 1000, 1000).cap_color, (vl_render::text::Rgba{0, 0, 0, 0.78f}));
}

TEST(Shortcuts, LayerIsOneSpriteWhileBadgesAreOn) {
  ShortcutsState state{kPresses, std::nullopt, {}};
  vl_project::CaptionsConfig config;
  std::vector<vl_render::Layer> layers;
  shortcut_layer(state, config, testing::gpu(), 1100, 640, 360, layers);
  EXPECT_TRUE(layers.empty());  // off by default
  config.enable_shortcuts = true;
  // Two times of the same press: 40 ms in, at half opacity, and 100 ms in, at full.
  shortcut_layer(state, config, testing::gpu(), 1040, 640, 360, layers);
  shortcut_layer(state, config, testing::gpu(), 1100, 640, 360, layers);
  ASSERT_EQ(layers.size(), 2u);
  const auto& fading = std::get<vl_render::Layer::Cursor>(layers[0].kind);
  const auto& shown = std::get<vl_render::Layer::Cursor>(layers[1].kind);
  EXPECT_EQ(fading.texture, shown.texture);  // the fade reuses one picture
  EXPECT_EQ(shown.texture.label(), "shortcut");
  EXPECT_FLOAT_EQ(fading.opacity, 0.5f);
  EXPECT_FLOAT_EQ(shown.opacity, 1);
  // The rectangle is worked out from the picture's own size, so the badge is drawn without
  // scaling.
  EXPECT_EQ(shown.dst, badge_rect(config, shown.texture.width(), shown.texture.height(), 640, 360));
  // A copy: the next layer may move the vector's layers, and with them what `shown` refers to.
  const vl_render::GpuTexture first_picture = shown.texture;
  // At 1600 the press at 1500 has taken over; its keys differ, so the kept picture must not be
  // reused.
  shortcut_layer(state, config, testing::gpu(), 1600, 640, 360, layers);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_NE(std::get<vl_render::Layer::Cursor>(layers[2].kind).texture, first_picture);
}

}  // namespace
}  // namespace vl_session::shortcuts
