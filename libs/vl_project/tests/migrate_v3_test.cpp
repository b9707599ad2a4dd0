/*
 * Checks how a version 3 project, with its flat configuration keys, becomes the grouped version 4
 * model. The configuration tests go through migrated(), which runs the flat reader and then the
 * conversion on a small JSON text. The project tests start higher up, at the version 3 document
 * reader, at read_project or at open_package, so they also cover scenes, unknown keys and version
 * detection. The last two tests write the migrated project out and read it again, because a
 * migration that cannot be saved and reopened unchanged would lose the user's data.
 */
#include "vl_project/project_v3.h"

#include "package_fixture.h"
#include "vl_json/print.h"
#include "vl_project/package.h"
#include "vl_json/object_ops.h"
#include "vl_project/package_save.h"

#include <gtest/gtest.h>

#include <functional>

namespace vl_project {
namespace {

// The text must be valid JSON with an object at its root, since the parse result is used
// unchecked. A flat configuration that fails to read is reported together with its text, and the
// conversion then runs on a default flat::Config, so the caller still gets a Config to compare
// instead of using an empty result.
Config migrated(std::string_view flat_text) {
  auto flat = flat::read_config(vl_json::parse(flat_text)->as_object());
  EXPECT_TRUE(flat) << flat_text;
  return config_from_flat(flat ? *flat : flat::Config{});
}

// Pins what each absent flat key turns into. These values are part of the conversion: changing one
// alters how old projects without that key look after opening.
TEST(MigrateV3, AnEmptyConfigurationTakesTheAbsentValues) {
  const Config c = migrated("{}");
  // The parentheses are needed because the preprocessor does not treat braces as grouping: without
  // them the commas inside Rect{0, 0, 1, 1} would split the macro's arguments.
  EXPECT_EQ(c.crop.rect01, (Rect{0, 0, 1, 1}));
  EXPECT_EQ(c.cursor.set.id, "macos-tahoe");
  EXPECT_EQ(c.cursor.size, 48);
  EXPECT_FALSE(c.cursor.click_effect);
  EXPECT_EQ(c.styles.shadow.angle, 90);
  EXPECT_FALSE(c.styles.shadow.is_directional);
  EXPECT_EQ(c.styles.camera_border_radius_ratio01, 0.25);
  EXPECT_EQ(c.styles.background.type, "color");
  EXPECT_EQ(c.styles.background.color, "#3F37C9");
  EXPECT_EQ(c.styles.background.gradient.stops,
            (std::vector<GradientStop>{{"#3F37C9", 0}, {"#8C87DF", 1}}));
  EXPECT_FALSE(c.styles.background.system_name);
  EXPECT_EQ(c.styles.screen_inset, ScreenInset{});
  EXPECT_TRUE(c.output.aspect_ratio.is_auto());
  EXPECT_EQ(c.output.padding_ratio01, 0.1);
  EXPECT_EQ(c.default_layout.type, "camera-overlay");
  EXPECT_EQ(c.default_layout.camera_overlay.overlay_camera_position01, (Point{1, 1}));
  EXPECT_EQ(c.default_layout.camera_overlay.overlay_camera_size_ratio01, 0.35);
  EXPECT_EQ(c.default_layout.camera_overlay.overlay_zoomed_camera_scale, 0.7);
  EXPECT_EQ(c.animations.mouse_movement_spring, (Spring{125, 12, 1.5, true, 0.002}));
  // What the tables do not name keeps the new project's value.
  EXPECT_EQ(c.processing, ProcessingConfig{});
  // Compared with a default-constructed group, so a member added to it later is covered without a
  // change here.
  EXPECT_EQ(c.zooms, ZoomsConfig{});
  EXPECT_EQ(c.cursor.rotation_mode, "velocity");
}

// Each row pairs a flat document with a predicate on the converted configuration. Keys that a row
// leaves out take their absent values, so a predicate looks just at what its own keys decide.
TEST(MigrateV3, KeyRules) {
  struct Case {
    const char* flat;
    // A predicate rather than an expected Config, because a row usually cares about one or two
    // members out of the whole configuration.
    std::function<bool(const Config&)> holds;
  };
  // Several rows settle which of two keys wins: cursorSet over cursorType, the point inside
  // defaultLayout over the top-level one, defaultCameraMode's size over cameraSize,
  // backgroundAudioFileName over backgroundAudio. Names match by exact case, so "Ripple" gives no
  // click effect and "Vertical" gives ratio 1. Camera points snap to anchors: (0.4, 0.2) becomes
  // (0.5, 0), while the exact centre becomes (1, 1), the same as an absent point. Padding is a
  // percentage, so 5 becomes 0.05, and an aspect ratio with y = 0 falls back to auto instead of
  // dividing.
  const Case cases[] = {
      {R"({"cursorType": "cursorTouch"})", [](const Config& c) { return c.cursor.set.id == "touch"; }},
      {R"({"cursorType": "cursorTouch", "cursorSet": {"id": "mine"}})",
       [](const Config& c) { return c.cursor.set.id == "mine"; }},
      {R"({"clickEffect": "circle"})",
       [](const Config& c) { return c.cursor.click_effect == ClickEffect{ClickEffect::Type::Circle, std::nullopt}; }},
      {R"({"clickEffect": "Ripple"})", [](const Config& c) { return !c.cursor.click_effect; }},
      {R"({"insetPadding": {"top": 20, "bottom": 20}})",
       [](const Config& c) { return c.styles.screen_inset.size == 20 && c.styles.screen_inset.origin01 == Point{0.5, 0.5}; }},
      {R"({"insetPadding": {"left": 30, "right": 10, "top": 0, "bottom": 0}, "insetAlpha": 0.2})",
       [](const Config& c) {
         // Opposite paddings become a size and an origin. Left 30 and right 10 give 40 in total,
         // half of which is the size 20, and 30 / 40 = 0.75 is the horizontal origin. Top and
         // bottom add up to 0, which leaves no share to compute, so the vertical origin is the
         // middle, 0.5.
         return c.styles.screen_inset.size == 20 && c.styles.screen_inset.origin01 == Point{0.75, 0.5} &&
                c.styles.screen_inset.alpha == 0.2;
       }},
      {R"({"insetPadding": {"left": 0}, "insetColor": "#ff0000"})",
       [](const Config& c) { return c.styles.screen_inset == ScreenInset{}; }},
      {R"({"shadowAngle": 270, "shadowIntensity": -1, "shadowBlur": 12})",
       [](const Config& c) {
         // Out-of-range values are brought to the nearest limit, not dropped: the angle 270 ends
         // at 180 and the intensity -1 at 0. The blur of 12 passes through unchanged.
         return c.styles.shadow.angle == 180 && c.styles.shadow.intensity == 0 && c.styles.shadow.blur == 12;
       }},
      {R"({"defaultOutputAspectRatio": {"x": 16, "y": 9}})",
       [](const Config& c) { return c.output.aspect_ratio.ratio == 16.0 / 9.0; }},
      {R"({"defaultOutputAspectRatio": {"x": 1, "y": 0}})", [](const Config& c) { return c.output.aspect_ratio.is_auto(); }},
      {R"({"defaultOutputAspectRatio": "16:9"})", [](const Config& c) { return c.output.aspect_ratio.is_auto(); }},
      {R"({"defaultOutputAspectRatio": 0.5, "backgroundPaddingRatio": 5})",
       [](const Config& c) { return c.output.aspect_ratio.ratio == 0.5 && c.output.padding_ratio01 == 0.05; }},
      {R"({"cameraPositionPoint": {"x": 0.5, "y": 0.5}})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_position01 == Point{1, 1}; }},
      {R"({"cameraPositionPoint": {"x": 0.1, "y": 0.9}})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_position01 == Point{0, 1}; }},
      {R"({"cameraPositionPoint": {"x": 0.4, "y": 0.2}})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_position01 == Point{0.5, 0}; }},
      {R"({"cameraPositionPoint": {"x": 0.1, "y": 0.1}, "defaultLayout": {"cameraPositionPoint": [0.9, 0.1]}})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_position01 == Point{1, 0}; }},
      {R"({"cameraPosition": "bottom-left"})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_position01 == Point{0, 1}; }},
      {R"({"cameraSize": 0.4, "defaultCameraMode": {"cameraSize": 0.2}})",
       [](const Config& c) { return c.default_layout.camera_overlay.overlay_camera_size_ratio01 == 0.2; }},
      {R"({"disableMouseMovementSpring": true, "mouseMovementSpring": {"stiffness": 1, "damping": 2, "mass": 3}})",
       [](const Config& c) { return !c.animations.mouse_movement_spring; }},
      {R"({"mouseMovementSpring": {"stiffness": 1, "damping": 2, "mass": 3, "clamp": false}})",
       [](const Config& c) { return c.animations.mouse_movement_spring == Spring{1, 2, 3, false, 0.002}; }},
      {R"({"backgroundAudio": "a.mp3"})",
       [](const Config& c) { return c.audio.background_audio_file_name == "a.mp3"; }},
      {R"({"backgroundAudio": "a.mp3", "backgroundAudioFileName": "b.mp3"})",
       [](const Config& c) { return c.audio.background_audio_file_name == "b.mp3"; }},
      {R"({"cameraAspectRatio": "vertical"})",
       [](const Config& c) {
         // One flat key feeds two places, the camera itself and its overlay layout. 9 / 16 =
         // 0.5625 has an exact binary form, so comparing with == is sound here.
         return c.camera.aspect_ratio == 0.5625 && c.default_layout.camera_overlay.overlay_camera_aspect_ratio == 0.5625;
       }},
      {R"({"cameraAspectRatio": "horizontal"})", [](const Config& c) { return c.camera.aspect_ratio == 16.0 / 9.0; }},
      {R"({"cameraAspectRatio": "Vertical"})", [](const Config& c) { return c.camera.aspect_ratio == 1; }},
  };
  for (const Case& c : cases) {
    // The predicates return a bare bool, so without this trace a failure would not tell which row
    // broke.
    SCOPED_TRACE(c.flat);
    EXPECT_TRUE(c.holds(migrated(c.flat)));
  }
}

// Calls the version 3 reader and the migration directly, without version detection. The unknown
// keys "a" and "z" stand on both sides of known ones to show that they survive in their order,
// while "meta" does not end up among the extras.
TEST(MigrateV3, ProjectFields) {
  auto doc = vl_json::parse(R"({"id": "p", "name": "n", "createdAt": "2020-01-01T00:00:00Z",
      "updatedAt": "2020-01-01T00:00:00Z", "a": 1, "version": "3.0.0", "data": {"x": 1}, "z": 2,
      "config": {}, "meta": {"other": 1}, "scenes": []})");
  auto v3 = read_project_v3_document(*doc);
  ASSERT_TRUE(v3) << v3.error().text();
  const Project p = migrate_v3_project(*v3);
  EXPECT_EQ(p.version, "4.0.0");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p.extra)), R"({"a":1,"z":2})");
  // The old "data" content is not carried over: {"x":1} is gone and recordingFlags stands in its
  // place, empty here.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p.data)), R"({"recordingFlags":[]})");
  // An empty scenes list must yield one scene, so that a migrated project has something to edit.
  // The check is an ASSERT because the lines below index the first element.
  ASSERT_EQ(p.scenes.size(), 1u);
  EXPECT_EQ(p.scenes[0].name, "Default");
  EXPECT_EQ(p.scenes[0].type, "recording");
  EXPECT_EQ(p.scenes[0].index, 0u);
  // The id is drawn at random, so its length is what can be compared.
  EXPECT_EQ(p.scenes[0].id.size(), 10u);
}

TEST(MigrateV3, KeptKeysThatWouldOverwriteOwnMembersAreLeftOut) {
  // Kept, each would be written over the member of the same name and the saved file would not open.
  auto doc = vl_json::parse(R"({"id": "p", "name": "n", "createdAt": "2020-01-01T00:00:00Z",
      "updatedAt": "2020-01-01T00:00:00Z", "config": {}, "data": 5,
      "scenes": [{"id": "s", "name": "S", "type": "screen", "index": "x", "zooms": 5, "kept": 1}]})");
  // The document has no version, so detection decides from its contents. It has to arrive on the
  // version 3 path, because the version 4 path refuses a document without that field.
  auto project = read_project(*doc);
  ASSERT_TRUE(project) << project.error().fmt();
  // "index" and "zooms" have values of the wrong type, yet they are names the scene writes itself,
  // so they must not be held as extras. "kept" is unknown to the scene and stays.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(project->scenes[0].extra)), R"({"kept":1})");
  vl_json::Value written = vl_json::write_record(*project);
  // Whole floating values such as 48.0 become integers, so the second read also proves that number
  // members accept the integer form.
  vl_json::integral_floats_to_ints(written);
  auto again = read_project(written);
  ASSERT_TRUE(again) << again.error().fmt();
  EXPECT_EQ(*again, *project);
}

// Takes a whole version 3 package from disk through open, save and reopen. The copy matters
// because the save rewrites files in the folder.
TEST(MigrateV3, FixturePackageMigratesSavesAsVersion4AndReopensEqual) {
  const auto folder = testing::package_copy("V3.vorelle", "migrate_fixture");
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  // stored_current tells whether the files on disk already have the current form. It is false
  // after a migration, which so far exists in memory alone, and turns true once the saved package
  // is opened again.
  EXPECT_FALSE(package->stored_current);
  const Project& p = package->project;
  EXPECT_EQ(p.version, "4.0.0");
  EXPECT_EQ(p.created_at, *vl_json::parse_datetime("2023-02-03T04:05:06Z"));
  // The half second has to survive, so reading a date must not round to whole seconds.
  EXPECT_EQ(p.updated_at, *vl_json::parse_datetime("2023-02-03T04:05:06.5Z"));
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p.extra)), R"({"vlLegacyTop":1})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p.data)), R"({"recordingFlags":{"hasCamera":true}})");
  const Config& c = p.config;
  EXPECT_EQ(c.crop.rect01, (Rect{0.1, 0.1, 0.8, 0.8}));
  EXPECT_TRUE(c.cursor.hide);
  EXPECT_EQ(c.cursor.size, 48);  // 3 in the old unit
  EXPECT_EQ(c.cursor.set.id, "touch");
  EXPECT_EQ(c.cursor.click_effect, (ClickEffect{ClickEffect::Type::Ripple, std::nullopt}));
  EXPECT_EQ(c.animations.mouse_movement_spring, (Spring{100, 10, 1, true, 0.002}));
  EXPECT_EQ(c.animations.screen_movement_spring, (Spring{1, 2, 3, true, 0.002}));
  EXPECT_EQ(c.styles.screen_inset.color, "#ff0000");
  EXPECT_EQ(c.default_layout.camera_overlay.overlay_camera_position01, (Point{0, 1}));
  EXPECT_EQ(c.default_layout.camera_overlay.overlay_camera_size_ratio01, 0.2);
  EXPECT_EQ(c.audio.background_audio_file_name, "music.mp3");
  EXPECT_EQ(c.styles.background.type, "color");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(c.captions.hidden_shortcuts)), R"({"cmd+c":true})");
  EXPECT_TRUE(c.extra.empty());
  // Scenes: camera modes stand in for absent layouts, and an empty layouts list wins over them.
  ASSERT_EQ(p.scenes.size(), 2u);
  // The stored index is kept as it is, so a scene's index need not equal its position in the list.
  EXPECT_EQ(p.scenes[0].index, 2u);
  EXPECT_EQ(p.scenes[0].layouts.size(), 3u);
  EXPECT_EQ(vl_json::print_compact(*p.scenes[0].extra.get("resolvedTypingSpeedIncreaseSuggestions")), R"([{"at":1}])");
  EXPECT_EQ(vl_json::print_compact(*p.scenes[0].extra.get("legacyKey")), R"("kept")");
  EXPECT_TRUE(p.scenes[1].layouts.empty());
  EXPECT_FALSE(p.scenes[1].extra.contains("resolvedTypingSpeedIncreaseSuggestions"));

  ASSERT_TRUE(save_project(*package));
  auto reopened = open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  EXPECT_TRUE(reopened->stored_current);
  // A copy, because one member has to be changed before the comparison.
  Project again = reopened->project;
  ASSERT_TRUE(again.last_saved_at);
  // The save time is the one member allowed to differ. Its presence was checked just above, and
  // evening it out lets the equality below cover the rest of the project.
  again.last_saved_at = p.last_saved_at;
  EXPECT_EQ(again, p);
}

}  // namespace
}  // namespace vl_project
