/*
 * Checks reading and writing of scenes and of the elements inside them, mostly by reading JSON
 * text, writing it back and comparing the compact output or the failure text. written and
 * scene_round_trip carry that path, while scene_with and written_scene_with build the matching
 * input and expected output around a single list element. Further tests cover a fixture that has
 * to come back byte for byte, the two input forms of transitions and cards, the independence of
 * clones and the correction of layouts after reading.
 */
#include "vl_project/scene.h"

#include "fixture_text.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

using testing::fixture_text;

// Scenes as the package layer writes them: whole doubles as integers.
std::string written(const std::vector<Scene>& scenes) {
  vl_json::Object project;
  write_scenes(project, scenes);
  vl_json::Value v(std::move(project));
  // Values held as doubles, such as sourceEndMs, have to come out in the integer form that the
  // expected texts use.
  vl_json::integral_floats_to_ints(v);
  return vl_json::print_compact(v);
}

// One scene object read and written back compactly, or the failure text.
std::string scene_round_trip(std::string_view text) {
  auto parsed = vl_json::parse(text);
  EXPECT_TRUE(parsed) << text;
  auto scene = read_scene(parsed->as_object());
  if (!scene) return scene.error().text();
  std::string out = written({*scene});
  // The output has the form {"scenes":[...]}. The prefix is 11 characters long and the closing
  // "]}" is 2, so taking size - 13 characters from position 11 leaves just the scene object.
  return out.substr(std::string_view(R"({"scenes":[)").size(), out.size() - 13);
}

TEST(Scene, FixtureWithUnknownKeysAtEveryLevelWritesBackByteIdentical) {
  const std::string text = fixture_text("scene_v4.json");
  auto parsed = vl_json::parse(text);
  ASSERT_TRUE(parsed);
  // The whole project object is kept, not only its scenes, because the final comparison covers the
  // complete text, including keys beside "scenes" that no reader here touches.
  vl_json::Object project = parsed->as_object();
  std::vector<Scene> scenes;
  for (const vl_json::Value& s : project.get("scenes")->as_array()) {
    auto scene = read_scene(s.as_object());
    ASSERT_TRUE(scene) << scene.error().text();
    scenes.push_back(std::move(*scene));
  }
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].voice_overs[0].layer, 2u);
  EXPECT_EQ(scenes[0].extra.at(0).key, "vlChapters");
  write_scenes(project, scenes);  // "scenes" keeps its place before "projectNote"
  vl_json::Value v(std::move(project));
  vl_json::integral_floats_to_ints(v);
  EXPECT_EQ(vl_json::print_pretty(v), text);
}

// These three keys are enough for a scene to be read; index and the five lists then take their
// defaults, as the first row of the table below shows.
constexpr std::string_view kHead = R"("type":"recording","id":"s","name":"n")";
// The lists stand in the order in which they are written. written_scene_with searches this text,
// so each list has to appear as its quoted name followed directly by ":[]".
constexpr std::string_view kEmptyLists = R"("zooms":[],"slices":[],"layouts":[],"masks":[],"voiceOvers":[])";

// Names only the one list and leaves out the others, so that reading has to supply them as empty.
std::string scene_with(std::string_view list, std::string_view element) {
  return "{" + std::string(kHead) + ",\"" + std::string(list) + "\":[" + std::string(element) + "]}";
}
// Swaps one empty list of kEmptyLists for a list holding the element: for "masks", only "masks":[]
// changes and the other four stay empty. The name has to be one of those five, since find would
// otherwise return npos and replace would throw std::out_of_range.
std::string written_scene_with(std::string_view list, std::string_view element) {
  std::string lists(kEmptyLists);
  const std::string empty = "\"" + std::string(list) + "\":[]";
  lists.replace(lists.find(empty), empty.size(), "\"" + std::string(list) + "\":[" + std::string(element) + "]");
  return "{" + std::string(kHead) + ",\"index\":0," + lists + "}";
}

// Members that appear only in the expected output show the defaults, for example a mask's blur of
// 32 and highlightMaskOpacity of 0.5. In the first voice-over row vlFileOffsetMs, vlLayer and
// vlBoostDb are zero and are left out on writing, -0.0 included.
TEST(Scene, ReadsDefaultsAndFailsWithTheFirstMissingOrWrongValue) {
  struct Case {
    std::string in;
    // Holds the written scene or the failure text, since scene_round_trip returns either one as a
    // plain string.
    std::string out;
  };
  // With only a name given, the missing type is reported ahead of the missing id. An index of 3.0
  // is refused although it is whole, because a floating point number is not taken for a u32. Null
  // is a wrong type for index, zooms and splitScreen, but for a zoom's manualTargetPoint and
  // presentation it counts as absent, and the key is dropped on writing.
  const Case cases[] = {
      {"{" + std::string(kHead) + "}", "{" + std::string(kHead) + ",\"index\":0," + std::string(kEmptyLists) + "}"},
      {R"({"type":"t","id":"i"})", "missing field `name`"},
      {R"({"name":"n"})", "missing field `type`"},
      {"{" + std::string(kHead) + ",\"index\":3.0}", "invalid type: floating point `3.0`, expected u32"},
      {"{" + std::string(kHead) + ",\"index\":-1}", "invalid value: integer `-1`, expected u32"},
      {"{" + std::string(kHead) + ",\"index\":null}", "invalid type: null, expected u32"},
      {"{" + std::string(kHead) + ",\"zooms\":null}", "invalid type: null, expected a sequence"},
      {scene_with("zooms", "5"), "invalid type: integer `5`, expected struct Zoom"},
      {scene_with("zooms", R"({"id":"z","type":"t","sourceStartMs":0,"sourceEndMs":1})"), "missing field `zoom`"},
      {scene_with("zooms", R"({"id":"z","zoom":2.0,"type":"t","manualTargetPoint":null,"sourceStartMs":0,)"
                           R"("sourceEndMs":1,"presentation":null,"loupeOptions":5})"),
       written_scene_with("zooms", R"({"id":"z","zoom":2,"type":"t","isDisabled":false,"sourceStartMs":0,)"
                                   R"("sourceEndMs":1,"hasInstantAnimation":false,"loupeOptions":5})")},
      {scene_with("masks", R"({"id":"m","sourceStartMs":0,"sourceEndMs":1,"type":"blur"})"),
       written_scene_with("masks", R"({"id":"m","sourceStartMs":0,"sourceEndMs":1,"isDisabled":false,)"
                                   R"("type":"blur","bounds":[],"blur":32,"highlightMaskOpacity":0.5})")},
      {scene_with("masks", R"({"id":"m","sourceStartMs":0,"sourceEndMs":1})"), "missing field `type`"},
      {scene_with("layouts", R"({"id":"l","sourceStartMs":0,"sourceEndMs":1,"type":"screen-only"})"),
       written_scene_with("layouts", R"({"id":"l","sourceStartMs":0,"sourceEndMs":1,"version":2,)"
                                     R"("type":"screen-only","isDisabled":false,"cameraOverlay":{},)"
                                     R"("splitScreen":{},"fullscreenCamera":{},"screenOnly":{},"cutoutCamera":{}})")},
      {scene_with("layouts", R"({"id":"l","sourceStartMs":0,"sourceEndMs":1,"type":"t","splitScreen":null})"),
       "invalid type: null, expected a map"},
      {scene_with("layouts", R"({"id":"l","sourceStartMs":0,"sourceEndMs":1,"type":"t","version":2.5})"),
       "invalid type: floating point `2.5`, expected u32"},
      {scene_with("voiceOvers", R"({"id":"v","sourceStartMs":0,"voiceoverDurationMs":1,"fileName":"f",)"
                                R"("vlFileOffsetMs":-0.0,"vlLayer":0,"vlBoostDb":0})"),
       written_scene_with("voiceOvers", R"({"id":"v","sourceStartMs":0,"voiceoverDurationMs":1,)"
                                        R"("isDisabled":false,"fileName":"f","timeScale":1,"volume":1,)"
                                        R"("source":null,"attachMode":"first-frame","hideRecording":true})")},
      {scene_with("voiceOvers", R"({"id":"v","sourceStartMs":0,"voiceoverDurationMs":1})"),
       "missing field `fileName`"},
      {scene_with("voiceOvers", R"({"id":"v","sourceStartMs":0,"voiceoverDurationMs":1,"fileName":"f",)"
                                R"("vlLayer":-2})"),
       "invalid value: integer `-2`, expected u32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(scene_round_trip(c.in), c.out);
  }
}

// The keys stand in the order in which a slice is written, so the same text serves as the input
// and as the start of the expected output. It ends without a comma or a brace; whatever is
// appended has to begin with a comma.
constexpr std::string_view kSliceKeys =
    R"("id":"s","timeScale":1,"sourceStartMs":0,"sourceEndMs":10,"volume":1,"systemAudioVolume":1,)"
    R"("externalDeviceAudioVolume":1,"hideCursor":false,"disableSmoothMouseMovement":false)";

TEST(Slice, ReadsTransitionsAndCardsInBothForms) {
  struct Case {
    std::string in;   // after the nine required keys
    std::string out;  // after them, or the failure
  };
  // A transition or card may be an object or an array of its values in field order, and is written
  // as an object either way: ["crossfade",600] becomes kind "crossfade" with durationMs 600. A
  // card array may stop after the duration, but a transition needs both elements. The unknown key
  // easing inside a transition is dropped, whereas the unknown key note of the slice itself is
  // kept and written after the known ones.
  const Case cases[] = {
      {"", ""},
      {R"(,"vlTransition":null,"vlCard":null)", ""},
      {R"(,"vlTransition":["crossfade",600])", R"(,"vlTransition":{"kind":"crossfade","durationMs":600})"},
      {R"(,"vlTransition":{"kind":"blur","durationMs":1,"easing":"x"})", R"(,"vlTransition":{"kind":"blur","durationMs":1})"},
      {R"(,"vlTransition":["crossfade"])", "invalid length 1, expected struct Transition with 2 elements"},
      {R"(,"vlTransition":["a",1,2])", "invalid length 3, expected fewer elements in array"},
      {R"(,"vlTransition":{"kind":"a"})", "missing field `durationMs`"},
      {R"(,"vlCard":[3000])", R"(,"vlCard":{"durationMs":3000})"},
      {R"(,"vlCard":{"durationMs":3000,"background":null})", R"(,"vlCard":{"durationMs":3000})"},
      {R"(,"vlCard":{"background":"#0f1220","durationMs":3000})", R"(,"vlCard":{"durationMs":3000,"background":"#0f1220"})"},
      {R"(,"vlCard":[])", "invalid length 0, expected struct Card with 2 elements"},
      {R"(,"vlCard":"x")", "invalid type: string \"x\", expected struct Card"},
      {R"(,"note":1,"vlCard":[1])", R"(,"vlCard":{"durationMs":1},"note":1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = vl_json::parse("{" + std::string(kSliceKeys) + c.in + "}");
    ASSERT_TRUE(v);
    auto slice = read_slice(*v);
    if (!slice) {
      EXPECT_EQ(slice.error().text(), c.out);
      continue;
    }
    vl_json::Value out = vl_json::to_value(*slice);
    vl_json::integral_floats_to_ints(out);
    EXPECT_EQ(vl_json::print_compact(out), "{" + std::string(kSliceKeys) + c.out + "}");
  }
  // Leaves out just the last of the nine keys: a missing flag is a failure and is not read as
  // false.
  auto missing = vl_json::parse(R"({"id":"s","timeScale":1,"sourceStartMs":0,"sourceEndMs":10,"volume":1,)"
                             R"("systemAudioVolume":1,"externalDeviceAudioVolume":1,"hideCursor":false})");
  EXPECT_EQ(read_slice(*missing).error().text(), "missing field `disableSmoothMouseMovement`");
  // Null is not taken for an empty list.
  EXPECT_EQ(read_slice_list(vl_json::Value()).error().text(), "invalid type: null, expected a sequence");
  EXPECT_EQ(read_slice_list(vl_json::Value(vl_json::Array{vl_json::Value(1u)})).error().text(),
            "invalid type: integer `1`, expected struct Slice");
}

TEST(Scene, CloneSharesNothing) {
  auto parsed = vl_json::parse(fixture_text("scene_v4.json"));
  ASSERT_TRUE(parsed);
  auto source = read_scene(parsed->as_object().get("scenes")->as_array()[0].as_object());
  ASSERT_TRUE(source);
  Scene copy = source->clone();
  EXPECT_EQ(written({copy}), written({*source}));
  // The three edits go to containers at different depths: the scene's own extra keys, an overlay
  // inside a layout and the source of a voice-over. A clone that shared any of them would change
  // the source too, which the last three checks would show.
  copy.extra.insert("added", vl_json::Value(1u));
  copy.layouts[0].camera_overlay.insert("x", vl_json::Value(true));
  copy.voice_overs[0].source.as_object().insert("y", vl_json::Value(2u));
  EXPECT_NE(written({copy}), written({*source}));
  EXPECT_FALSE(source->extra.contains("added"));
  EXPECT_FALSE(source->layouts[0].camera_overlay.contains("x"));
  EXPECT_EQ(source->voice_overs[0].source.find("y"), nullptr);
}

TEST(Scene, LayoutsGetTheCutoutPositionAfterReading) {
  Scene scene;
  // The layouts cover three states: 0 has another key but no position, 1 has a number and 2 has an
  // explicit null. Only 0 is given the position 1, placed after the key it already has, because a
  // null counts as present.
  scene.layouts.resize(3);
  scene.layouts[1].cutout_camera.insert("cutoutCameraPositionX01", vl_json::Value(0.3));
  scene.layouts[2].cutout_camera.insert("other", vl_json::Value(true));
  scene.layouts[2].cutout_camera.insert("cutoutCameraPositionX01", vl_json::Value());
  scene.layouts[0].cutout_camera.insert("other", vl_json::Value(true));
  // The vector holds a copy of scene, so the checks below have to look at scenes[0]. The second,
  // empty scene covers a scene without layouts.
  std::vector<Scene> scenes{scene, Scene{}};
  fix_layouts_after_read(scenes);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(scenes[0].layouts[0].cutout_camera)),
            R"({"other":true,"cutoutCameraPositionX01":1})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(scenes[0].layouts[1].cutout_camera)), R"({"cutoutCameraPositionX01":0.3})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(scenes[0].layouts[2].cutout_camera)),
            R"({"other":true,"cutoutCameraPositionX01":null})");
  EXPECT_TRUE(scenes[1].layouts.empty());
}

}  // namespace
}  // namespace vl_project
