/*
 * Checks how a recorded pointer turns into what a frame draws: whether it is visible, which name
 * and picture it takes, where its pose lands, and which layers its sprite and presses become. Most
 * of the functions get a hand-written recording and view, so expected numbers can be worked out on
 * paper. The spring test carries motion from one call to the next, so its reset step has to come
 * first. Only the picture test opens a session and a GPU, as it looks at what the session keeps.
 */
#include "vl_session/cursor_layers.h"

#include <gtest/gtest.h>

#include "package_fixture.h"

namespace vl_session::cursor {
namespace {

using vl_engine::InputTrack;
using vl_render::Layer;

vl_engine::KeyPress key_at(double ms) {
  vl_engine::KeyPress k;
  k.time_ms = ms;
  return k;
}

// Moves at 100, 1000 and 2000 ms (the last one over an unknown cursor index), keys at 2200 and
// 900 (the file's order need not be the time order).
InputTrack track() {
  InputTrack t;
  t.cursor_names = {"iBeam"};
  t.samples = {{100, 50, 0, 100}, {200, 100, 0, 1000}, {300, 150, 7, 2000}};
  t.key_presses = {key_at(2200), key_at(900)};
  return t;
}

// A 400 x 200 screen drawn at (100, 50) at 800 x 400, showing the right half of the video.
CursorFrame frame(double s) {
  CursorFrame f;
  f.source_ms = s;
  f.pixel_scale = 0.5;
  f.screen = {100, 50, 800, 400};
  f.screen_drawn = true;
  // Video x 300 is 0.75 of 400, hence (0.75 - 0.5) / 0.5 = 0.5 of the crop and 100 + 0.5 * 800 =
  // 500 on the output; y 100 gives 50 + 0.5 * 400 = 250. The click and sprite tests rely on this
  // point.
  f.crop = {0.5, 0, 0.5, 1};
  f.content_width = 400;
  f.content_height = 200;
  return f;
}

TEST(CursorLayers, VisibilityFollowsSettingsStillnessAndTyping) {
  // Has to outlive the loop below, because one case stores its address in the frame.
  vl_project::Slice hiding;
  hiding.hide_cursor = true;
  struct Case {
    const char* what;
    double s;
    bool hidden;
    std::function<void(vl_project::CursorConfig&, CursorFrame&)> edit;
    bool posed = true;
  };
  // The last move is at 2000 ms, so the cursor has been still for 1999 ms at 3999 and 2001 ms at
  // 4001. Both are over 1000 ms past the key at 2200, which keeps typing from deciding the result.
  const Case cases[] = {
      {"moving", 1500, false, {}},
      {"no screen", 1500, true, [](auto&, CursorFrame& f) { f.screen_drawn = false; }},
      {"no pose", 1500, true, {}, false},
      {"hidden by the settings", 1500, true, [](vl_project::CursorConfig& c, auto&) { c.hide = true; }},
      {"hidden by the slice", 1500, true, [&](auto&, CursorFrame& f) { f.slice = &hiding; }},
      {"still, within the limit", 3999, false,
       [](vl_project::CursorConfig& c, auto&) { c.hide_not_moving_after_ms = 2000; }},
      {"still, past the limit", 4001, true,
       [](vl_project::CursorConfig& c, auto&) { c.hide_not_moving_after_ms = 2000; }},
      {"a move after the key", 1200, false, {}},  // key 900, move 1000
      {"typing", 2300, true, {}},                 // key 2200 after the move at 2000
      {"typing, 1000 ms on", 3200, true, {}},
      {"typing, 1001 ms on", 3201, false, {}},
      {"a key before any move", 50, false, [](auto&, auto&) {}},
  };
  InputTrack input = track();
  // Only 10 ms old in the case at 50 ms, yet the cursor is expected to show, since no move has
  // come before it.
  input.key_presses.push_back(key_at(40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vl_project::CursorConfig config;
    CursorFrame f = frame(c.s);
    if (c.edit) c.edit(config, f);
    EXPECT_EQ(cursor_hidden(input, config, f, c.posed), c.hidden);
  }
}

TEST(CursorLayers, NameIsTheRecordedTypeOrArrow) {
  vl_project::CursorConfig config;
  EXPECT_EQ(cursor_name(track(), config, 50), "iBeam");  // before the first move: the first
  EXPECT_EQ(cursor_name(track(), config, 1500), "iBeam");
  EXPECT_EQ(cursor_name(track(), config, 2500), "arrow");  // index out of range
  config.always_use_default = true;
  EXPECT_EQ(cursor_name(track(), config, 1500), "arrow");
}

TEST(CursorLayers, UnsmoothedSlicesShowTheRecordedPositionWithoutLag) {
  vl_project::Config config;  // the default mouse spring smooths
  for (const bool unsmoothed : {false, true}) {
    SCOPED_TRACE(unsmoothed);
    vl_project::Slice slice;
    slice.disable_smooth_mouse_movement = unsmoothed;
    auto motion = vl_engine::camera::SmoothedCursor::make(config.animations.mouse_movement_spring);
    CursorFrame f = frame(500);
    f.slice = &slice;
    f.reset = true;
    ASSERT_TRUE(step_cursor(motion, track(), config, f));
    f.reset = false;
    // The sample at 1000 ms has just moved the pointer from x 100 to 200. Unsmoothed, the pose is
    // already there; the spring has had 16 ms and must be less than halfway.
    f.source_ms = 1016;
    f.dt = 16;
    const auto pose = step_cursor(motion, track(), config, f);
    ASSERT_TRUE(pose);
    if (unsmoothed) {
      EXPECT_EQ(pose->x, 200);
    } else {
      EXPECT_LT(pose->x, 150);
    }
    // The crop fraction of the pose: the video's right half is on the screen.
    const auto at = crop_fraction(pose, f);
    // The fraction is not clamped to the crop: x 200 gives exactly 0, and a smoothed x below 150
    // gives less than -0.25, left of the visible half.
    EXPECT_DOUBLE_EQ(at.x, (pose->x / 400 - 0.5) / 0.5);
  }
  EXPECT_EQ(crop_fraction(std::nullopt, frame(0)), (vl_project::Point{0.5, 0.5}));
}

TEST(CursorLayers, SpriteSitsOnItsHotSpotAndTurnsAboutIt) {
  RecordedCursor picture{{}, 20, 40, 4, 8};
  CursorFrame f = frame(0);
  f.zoom = 2;
  const Layer layer = cursor_sprite(picture, {300, 100, 0.9, 10}, f, 40);
  const auto& sprite = std::get<Layer::Cursor>(layer.kind);
  // Pose scale, zoom, pixel scale, then wanted height over picture height: 0.9 * 2 * 0.5 * 1 =
  // 0.9. The sprite's corner thus lies 3.6 left of and 7.2 above the pivot, which puts the hot
  // spot on the pointer.
  const double k = 0.9 * 2 * 0.5 * 40 / 40;  // drawn 40 canvas units high at zoom 1
  const double px = 100 + 0.5 * 800, py = 50 + 0.5 * 400;
  EXPECT_EQ(sprite.pivot, (vl_render::FramePoint{float(px), float(py)}));
  EXPECT_NEAR(sprite.dst.x, px - 4 * k, 1e-9);
  EXPECT_NEAR(sprite.dst.y, py - 8 * k, 1e-9);
  EXPECT_NEAR(sprite.dst.height, 40 * k, 1e-9);
  EXPECT_FLOAT_EQ(sprite.rotation, float(10 * 0.017453292519943295));
}

TEST(CursorLayers, ClickEffectsByKindAndAge) {
  using Type = vl_project::ClickEffect::Type;
  struct Case {
    const char* what;
    vl_project::ClickEffect effect;
    double age;
    std::optional<Layer::Click> want;  // none: no effect
  };
  // The cursor is 48 units high: S = 0.5 x 1 x 48 = 24 output pixels.
  const double S = 24;
  const auto click = [](float radius, float ring, vl_render::Color fill, vl_render::Color edge) {
    return Layer::Click{{500, 250}, radius, ring, fill, edge};
  };
  // The effect lasts 420 ms, so age 210 is half its life, but the eased growth has reached 0.75 by
  // then: the circle's radius is (0.32 + 0.22 * 0.75) * 24 = 11.64. Its fill is down to a half and
  // its edge to a quarter. The ring would be 0.025 * 24 = 0.6 wide and is raised to 1.
  const Case cases[] = {
      {"circle at the press", {Type::Circle, {}}, 0,
       click(float(0.32 * S), float(std::min(2.5, std::max(1.0, 0.025 * S))), {1, 1, 1, 0.16f}, {1, 1, 1, 0.45f})},
      {"circle halfway", {Type::Circle, {}}, 210,
       click(float((0.32 + 0.22 * 0.75) * S), 1, {1, 1, 1, 0.16f * 0.5f}, {1, 1, 1, 0.45f * 0.25f})},
      {"ripple halfway", {Type::Ripple, {}}, 210,
       click(float(1.4 * 0.75 * S), 1.5f, {0, 0, 0, 0}, {1, 1, 1, 0.4f * 0.25f})},
      {"ripple pulled 0.04 is the plain ripple", {Type::Ripple, 0.04}, 210,
       click(float(1.4 * 0.75 * S), 1.5f, {0, 0, 0, 0}, {1, 1, 1, 0.4f * 0.25f})},
      {"ripple pulled 0.1", {Type::Ripple, 0.1}, 210,
       click(float(2.3 * 0.75 * S), 1.5f, {0, 0, 0, 0}, {1, 1, 1, 0.4f * 0.25f})},
      {"419 ms on", {Type::Circle, {}}, 419, std::nullopt},  // checked below: drawn, almost clear
      {"420 ms on", {Type::Circle, {}}, 420, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputTrack input;
    // The entry at 1100 is the release. In the cases at 210 ms it is recent enough to draw, and
    // the count of one layer shows that only presses start an effect.
    input.clicks = {{1000, 300, 100, true, false}, {1100, 300, 100, false, false}};
    vl_project::CursorConfig config;
    config.click_effect = c.effect;
    std::vector<Layer> out;
    click_layers(input, config, frame(1000 + c.age), out);
    // One millisecond before the end, 1/420 of the life is left, and 0.45 / 420 squared is about
    // 2.6e-6. A straight fade would leave about 1e-3 and miss the bound.
    if (c.age == 419) {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_LT(std::get<Layer::Click>(out[0].kind).edge.alpha, 1e-5);
      continue;
    }
    ASSERT_EQ(out.size(), c.want ? 1u : 0u);
    if (!c.want) continue;
    const auto& got = std::get<Layer::Click>(out[0].kind);
    EXPECT_EQ(got.center, c.want->center);
    EXPECT_FLOAT_EQ(got.radius, c.want->radius);
    EXPECT_FLOAT_EQ(got.ring_width, c.want->ring_width);
    EXPECT_FLOAT_EQ(got.fill.alpha, c.want->fill.alpha);
    EXPECT_EQ(got.fill.red, c.want->fill.red);
    EXPECT_FLOAT_EQ(got.edge.alpha, c.want->edge.alpha);
  }
}

TEST(CursorLayers, PressesWithinTheEffectDrawNewestFirstAndOnlyWithAScreen) {
  InputTrack input;
  input.clicks = {{1000, 200, 100, true, false}, {1200, 400, 100, true, false}, {1300, 0, 0, false, false}};
  vl_project::CursorConfig config;
  config.click_effect = vl_project::ClickEffect{};
  std::vector<Layer> out;
  // The presses are 400 and 200 ms old, both under 420. Their x of 200 and 400 map to 100 and 900
  // on the output, so the larger centre belongs to the newer press.
  click_layers(input, config, frame(1400), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_GT(std::get<Layer::Click>(out[0].kind).center.x, std::get<Layer::Click>(out[1].kind).center.x);
  out.clear();
  CursorFrame hidden = frame(1400);
  hidden.screen_drawn = false;
  click_layers(input, config, hidden, out);
  config.click_effect.reset();
  click_layers(input, config, frame(1400), out);
  EXPECT_TRUE(out.empty());
}

TEST(CursorLayers, PicturesFallBackFromTheSetToTheRecordingToArrows) {
  auto session = EditSession::open(testing::make_package("cursor-pictures", false), testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  EditSession& s = *session;
  const auto recorded = [&](const char* name) {
    auto texture = testing::gpu().blank_texture(8, 8, name);
    // An ASSERT does not compile here, as it returns void from a lambda that returns a value.
    EXPECT_TRUE(texture);
    auto p = std::make_shared<const RecordedCursor>(RecordedCursor{*texture, 8, 8, 0, 0});
    s.recorded_cursors[name] = p;
    return p;
  };
  const auto rec_custom = recorded("customThing");
  const auto rec_arrow = recorded("arrow");

  // The drawn set's own picture, with the label and premultiplied size of the set's image.
  const auto set_beam = cursor_picture(s, "macos", "iBeam");
  ASSERT_TRUE(set_beam);
  EXPECT_EQ(set_beam->texture.label(), "cursor macos/iBeam");
  EXPECT_EQ(set_beam, s.cursor_texture("macos", "iBeam"));  // made once
  // Unknown to the set: the recorded picture of that name, then the set's arrow.
  EXPECT_EQ(cursor_picture(s, "macos", "customThing"), rec_custom);
  EXPECT_EQ(cursor_picture(s, "macos", "nothing")->texture.label(), "cursor macos/arrow");
  EXPECT_TRUE(s.cursor_set_images.contains({"macos", "nothing"}));
  EXPECT_FALSE(s.cursor_set_images.at({"macos", "nothing"}));  // the absence is remembered
  // The recording's own set: always the recorded pictures.
  EXPECT_EQ(cursor_picture(s, "macos-tahoe", "iBeam"), rec_arrow);
  EXPECT_EQ(cursor_picture(s, "macos-tahoe", "customThing"), rec_custom);
  // A set that draws nothing: the recorded arrow.
  EXPECT_EQ(cursor_picture(s, "no-such-set", "iBeam"), rec_arrow);
  s.recorded_cursors.clear();
  // With no recorded picture left there is nothing to fall back to, so callers must be ready for
  // an empty result.
  EXPECT_FALSE(cursor_picture(s, "macos-tahoe", "iBeam"));
}

}  // namespace
}  // namespace vl_session::cursor
