/*
 * Checks that scenes in the v3 form are read and turned into the Scene type. read_scenes_v3 reads
 * a JSON array or returns a failure, and scene_from_v3 then converts one scene at a time. The
 * fixture test runs this whole path and compares the written result with a stored text, while
 * layout_from_v3 and read_source_range_v3 are also tested directly.
 */
#include "vl_project/scene_v3.h"

#include "fixture_text.h"
#include "vl_project/ids.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

using testing::fixture_text;

// Every fresh id is "0000000000".
ScopedRandomDraw zero_ids() {
  return ScopedRandomDraw([](std::array<std::uint8_t, 16>& b) { b.fill(0); });
}

TEST(SceneV3, FixtureConvertsByTheTable) {
  // Not used again by name, but it has to stay alive until the scenes are converted: the stored
  // text can only match if fresh ids are the same on each run.
  auto ids = zero_ids();
  auto parsed = vl_json::parse(fixture_text("scene_v3.json"));
  ASSERT_TRUE(parsed);
  auto scenes = read_scenes_v3(*parsed);
  ASSERT_TRUE(scenes) << scenes.error().text();
  std::vector<Scene> converted;
  for (const SceneV3& s : *scenes) converted.push_back(scene_from_v3(s));
  vl_json::Object project;
  write_scenes(project, converted);
  vl_json::Value v(std::move(project));
  vl_json::integral_floats_to_ints(v);
  EXPECT_EQ(vl_json::print_pretty(v), fixture_text("scene_v3_converted.json"));
}

TEST(SceneV3, ReadIsStrict) {
  struct Case {
    std::string_view in;
    std::string_view failure;  // empty: reads
  };
  // Null is accepted for layouts and cameraModes but refused for zoomRanges. A scene with only a
  // type is reported as missing its id, ahead of its name.
  constexpr Case kCases[] = {
      {"null", "invalid type: null, expected a sequence"},
      {"[1]", "invalid type: integer `1`, expected struct Scene"},
      {"[]", ""},
      {R"([{"id":"a","name":"n"}])", "missing field `type`"},
      {R"([{"type":"t"}])", "missing field `id`"},
      {R"([{"id":"a","name":"n","type":"t","sessionIndex":2.5}])", "invalid type: floating point `2.5`, expected u32"},
      {R"([{"id":"a","name":"n","type":"t","sessionIndex":-1}])", "invalid value: integer `-1`, expected u32"},
      {R"([{"id":"a","name":"n","type":"t","zoomRanges":null}])", "invalid type: null, expected a sequence"},
      {R"([{"id":"a","name":"n","type":"t","layouts":null,"cameraModes":null}])", ""},
      {R"([{"id":"a","name":"n","type":"t","slices":[{"id":"s"}]}])", "missing field `timeScale`"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    auto v = vl_json::parse(c.in);
    ASSERT_TRUE(v);
    auto scenes = read_scenes_v3(*v);
    EXPECT_EQ(scenes ? std::string() : scenes.error().text(), c.failure);
  }
}

TEST(SceneV3, LayoutsComeFromLayoutsWhenPresentEvenEmpty) {
  // The empty layouts list wins over the camera mode beside it, so the first scene ends up with no
  // layouts, and its suggestions key is not carried into extra. In the second scene sessionIndex
  // becomes index, and the type "t" is replaced by "recording".
  auto v = vl_json::parse(R"([{"id":"a","name":"n","type":"t","layouts":[],"cameraModes":[{"startTime":1}],)"
                       R"("resolvedTypingSpeedIncreaseSuggestions":[]},)"
                       R"({"id":"b","name":"n","type":"t","sessionIndex":2}])");
  auto scenes = read_scenes_v3(*v);
  ASSERT_TRUE(scenes);
  const Scene first = scene_from_v3((*scenes)[0]);
  EXPECT_TRUE(first.layouts.empty());
  EXPECT_TRUE(first.extra.empty());
  const Scene second = scene_from_v3((*scenes)[1]);
  EXPECT_EQ(second.index, 2u);
  EXPECT_EQ(second.type, "recording");
}

TEST(SceneV3, CameraPositionsSnapToNineAnchors) {
  struct Case {
    std::string_view point;
    std::string_view snapped;
  };
  // Each coordinate goes to 0, 0.5 or 1 by thirds: 0.3 gives 0, 0.34 and 0.66 give 0.5, and 0.9
  // gives 1. The values at one third and two thirds belong to the middle. The exact centre is an
  // exception: it gives 1 and 1, just like a value that is not a point.
  constexpr Case kCases[] = {
      {R"({"x":0.5,"y":0.5})", R"({"x":1,"y":1})"},
      {R"({"x":0.3,"y":0.9})", R"({"x":0,"y":1})"},
      {R"({"x":0.34,"y":0.66})", R"({"x":0.5,"y":0.5})"},
      {R"({"x":0.3333333333333333,"y":0.6666666666666666})", R"({"x":0.5,"y":0.5})"},
      {R"("bad")", R"({"x":1,"y":1})"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.point);
    auto entry = vl_json::parse(R"({"startTime":0,"cameraPositionPoint":)" + std::string(c.point) + "}");
    auto layouts = layout_from_v3(vl_json::Array{*entry});
    ASSERT_EQ(layouts.size(), 1u);
    vl_json::Value p = *layouts[0].camera_overlay.get("overlayCameraPosition01");
    vl_json::integral_floats_to_ints(p);
    EXPECT_EQ(vl_json::print_compact(p), c.snapped);
  }
}

TEST(SceneV3, SourceRangePrefersStartTimeAndDefaultsTheEnd) {
  struct Case {
    std::string_view entry;
    std::optional<std::pair<double, double>> range;
  };
  // startTime goes before sourceStartMs, so 100 is taken and not 900, but a startTime that is text
  // is passed over and 7 is used. Without an end the range ends where it starts, at 500. Without a
  // start there is no range, even if an end is given. An end before the start is returned as it
  // is.
  const Case cases[] = {
      {R"({"startTime":100,"sourceStartMs":900,"endTime":5})", std::pair{100.0, 5.0}},
      {R"({"sourceStartMs":500})", std::pair{500.0, 500.0}},
      {R"({"startTime":"1","sourceStartMs":7,"sourceEndMs":8})", std::pair{7.0, 8.0}},
      {R"({"endTime":4000})", std::nullopt},
      {"[1,2]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(read_source_range_v3(*vl_json::parse(c.entry)), c.range);
  }
}

}  // namespace
}  // namespace vl_project
