/*
 * Checks how a flat JSON object becomes a flat::Config: known keys fill typed fields, other keys
 * land in extra in their original order, and a wrong type fails the whole read with a fixed
 * message. Both tests go through the small read helper, one comparing fields and the other error
 * texts.
 */
#include "vl_project/flat_config.h"

#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

// The text must parse to a JSON object; the tests probe wrong types inside that object, not broken
// JSON.
vl::Result<flat::Config, vl_json::Error> read(std::string_view text) {
  return flat::read_config(vl_json::parse(text)->as_object());
}

TEST(FlatConfig, ReadsEachKindAndKeepsUnknownKeysInOrder) {
  // Key names match exactly, so BackgroundType and removeCursorShakeThreshold count as unknown and
  // leave their similar fields unset. A null under a known key leaves the field empty, while a
  // null under an unknown key is kept in extra.
  auto c = read(R"({"zeta": 1, "cursorSize": 2, "alpha": [1, {"b": 2}], "backgroundType": null,
      "removeCursorShakeThreshold": 5, "BackgroundType": "x", "": 0, "nothing": null,
      "hideNotMovingCursorAfterMs": 18446744073709551615, "insetPadding": {"top": 1, "left": 2},
      "hiddenShortcuts": {}, "recordingRange": [0, 5000], "recordingCrop": [0.1, 0.2, 0.5, 0.6],
      "mouseMovementSpring": [100, 10, 1], "defaultLayout": "text", "cameraPositionPoint": {"x": 1, "y": 0}})");
  ASSERT_TRUE(c) << c.error().text();
  EXPECT_EQ(c->cursor_size, 2.0);
  // The largest 64-bit unsigned value has no exact double, so 18446744073709551615 is rounded up
  // to 2^64, one more than the text says.
  EXPECT_EQ(c->hide_not_moving_cursor_after_ms, 18446744073709551616.0);
  EXPECT_FALSE(c->background_type);
  EXPECT_FALSE(c->remove_curshor_shake_treshold);
  EXPECT_EQ(vl_json::print_compact(*c->inset_padding), R"({"top":1,"left":2})");  // unchanged, integers kept
  EXPECT_EQ(c->hidden_shortcuts, vl_json::Object());
  EXPECT_EQ(c->recording_range, (std::pair<double, double>{0, 5000}));
  EXPECT_EQ(c->recording_crop, (Rect{0.1, 0.2, 0.5, 0.6}));
  // The array form fills the spring by position, and the two values not given stay unset.
  EXPECT_EQ(c->mouse_movement_spring, (Spring{100, 10, 1, std::nullopt, std::nullopt}));
  EXPECT_EQ(c->default_layout, vl_json::Value("text"));
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(c->extra)),
            R"({"zeta":1,"alpha":[1,{"b":2}],"removeCursorShakeThreshold":5,"BackgroundType":"x","":0,"nothing":null})");
  EXPECT_EQ(*read("{}"), flat::Config{});
}

TEST(FlatConfig, FailureTextsPerKind) {
  // The texts are compared whole, so their wording is part of what is checked. An array for a pair
  // has two different length messages: one value is too short, three are too many.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"cursorSize": "2"})", "invalid type: string \"2\", expected f64"},
      {R"({"audioVolume": true})", "invalid type: boolean `true`, expected f64"},
      {R"({"hideCursor": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"hideCursor": "true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"clickEffect": {"type": "ripple"}})", "invalid type: map, expected a string"},
      {R"({"cameraPosition": {"x": 1, "y": 1}})", "invalid type: map, expected a string"},
      {R"({"hiddenShortcuts": ["a"]})", "invalid type: sequence, expected a map"},
      {R"({"recordingRange": [1]})", "invalid length 1, expected an array of length 2"},
      {R"({"recordingRange": [1, 2, 3]})", "invalid length 3, expected fewer elements in array"},
      {R"({"recordingRange": {}})", "invalid type: map, expected an array of length 2"},
      {R"({"recordingRange": [1, "2"]})", "invalid type: string \"2\", expected f64"},
      {R"({"recordingCrop": "full"})", "invalid type: string \"full\", expected struct Rect"},
      {R"({"mouseMovementSpring": true})", "invalid type: boolean `true`, expected struct Spring"},
      // The failure of the last entry discards everything read before it.
      {R"({"cursorSize": 2, "shadowBlur": 1.5, "backgroundGradient": 3})",
       "invalid type: integer `3`, expected struct Gradient"},
  };
  for (auto [text, failure] : cases) {
    SCOPED_TRACE(text);
    auto c = read(text);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().text(), failure);
  }
}

}  // namespace
}  // namespace vl_project
