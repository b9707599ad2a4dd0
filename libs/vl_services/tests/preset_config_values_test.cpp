// The configuration written in memory for a foreign preset's rewrite: absent optionals as null,
// numbers that are not finite as null, whole numbers kept floating-point, kept keys in their
// order; and it reads back to what the package's writer reads back to.
#include "vl_services/config.h"
#include "vl_services/config_inputs.h"

#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_services::config {
namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Walks a dotted path through nested objects; an empty path gives `v` itself. A missing key fails
// the test but does not stop it.
const Value& member(const Value& v, std::string_view path) {
  const Value* at = &v;
  for (std::size_t start = 0; start < path.size();) {
    // Without a further dot `find` gives npos, which is capped to the path's length. For
    // `camera.lut` the first round takes `camera` up to 6, the second starts at 7 and takes `lut`
    // up to 10, and `start` = 11 ends the loop.
    const std::size_t dot = std::min(path.find('.', start), path.size());
    at = at->as_object().get(path.substr(start, dot - start));
    if (!at) {
      ADD_FAILURE() << "no " << path;
      static const Value none;
      return none;
    }
    start = dot + 1;
  }
  return *at;
}

TEST(PresetConfigValues, AbsentOptionalsAndNonFiniteNumbersAreNull) {
  vl_project::Config c;
  c.camera.crop01.reset();
  c.camera.vl_color_grade.reset();
  c.camera.vl_face_tracking_zoom.reset();
  c.styles.background.system_name.reset();
  c.animations.mouse_movement_spring.reset();
  c.cursor.size = kNaN;
  c.styles.shadow.blur = kInf;
  const Value v = config::write_config(c);
  // Only some of these were changed above; the others are already absent in a default
  // configuration.
  for (const char* path : {"camera.crop01", "camera.vlColorGrade", "camera.vlFaceTrackingZoom", "camera.hideDuringSilenceMs",
                           "camera.lut", "styles.background.systemName", "styles.background.image",
                           "styles.background.unsplash", "animations.mouseMovementSpring", "captions.vlStyle",
                           "audio.vlNarrationVoice", "zooms.vlZoomOnTyping", "device.frameKey", "cursor.size",
                           "styles.shadow.blur", "cursor.clickEffect"}) {
    SCOPED_TRACE(path);
    // `member` reports a key that is not there, so this tells a written null from a key left out.
    EXPECT_TRUE(member(v, path).is_null());
  }
  // Not every absent value gets a null: this key is missing altogether.
  EXPECT_FALSE(member(v, "styles.background").as_object().contains("alpha"));
  // A spring leaves an absent clamp and precision out, here as in the package.
  vl_project::Spring spring{1, 2, 3, std::nullopt, 0.5};
  EXPECT_EQ(vl_json::print_compact(config::write_spring(spring)), R"({"stiffness":1.0,"damping":2.0,"mass":3.0,"precision":0.5})");
  EXPECT_EQ(*config::read_spring(config::write_spring(spring)), spring);
  // NaN turns into null on its own, and the other sides of the rectangle are still written.
  EXPECT_EQ(vl_json::print_compact(config::write_rect({0, kNaN, 1, 2})), R"({"x":0.0,"y":null,"width":1.0,"height":2.0})");

  // The package's writer for the same configuration still leaves them out, and writes a number
  // in place of the non-finite one, so that the file reads back.
  const Value stored = vl_project::write_config(c);
  EXPECT_FALSE(member(stored, "camera").as_object().contains("crop01"));
  EXPECT_TRUE(member(stored, "cursor.size").is_double());
}

TEST(PresetConfigValues, FieldWritersAndNumberKinds) {
  vl_project::ColorGrade grade;
  grade.temperature = kNaN;
  // Kept keys are written in the order they were inserted, so `z` has to come before `a`, and the
  // integer 1 must not turn into 1.0 as the record's own numbers do.
  grade.extra.insert("z", 1);
  grade.extra.insert("a", vl_json::Value(vl_json::Array{vl_json::Value(2.5)}));
  // This kept key has the name of one of the record's own fields. Its value replaces the field's
  // at the field's position, rather than being added at the end as a second `hue`.
  grade.extra.insert("hue", "kept wins in place");
  Object o;
  config::write_color_grade_field(o, grade);
  config::write_color_grade_field(o, std::nullopt);  // the same key again: null in its place
  EXPECT_EQ(vl_json::print_compact(Value(o)), R"({"vlColorGrade":null})");
  Object g;
  // A fresh object is needed, because the null written above has already replaced the grade in
  // `o`.
  config::write_color_grade_field(g, grade);
  EXPECT_EQ(vl_json::print_compact(Value(g)),
            R"({"vlColorGrade":{"lift":[0.0,0.0,0.0,0.0],"gamma":[0.0,0.0,0.0,0.0],"gain":[0.0,0.0,0.0,1.0],)"
            R"("offset":[0.0,0.0,0.0,25.0],"temperature":null,"tint":0.0,"contrast":1.0,"pivot":0.435,)"
            R"("colorBoost":0.0,"shadows":0.0,"highlights":0.0,"saturation":50.0,"hue":"kept wins in place",)"
            R"("z":1,"a":[2.5]}})");

  vl_project::Background bg;
  bg.type = "color";
  bg.blur = 2;
  bg.gradient.stops.clear();
  // Free-form data must pass through untouched: the unsigned 1 stays `1`, 2.0 stays `2.0`, and `b`
  // stays ahead of `a`.
  bg.unsplash = vl_json::Value(vl_json::Object{{"b", vl_json::Value(vl_json::Array{vl_json::Value(std::uint64_t{1})})}, {"a", 2.0}});
  Object b;
  config::write_background_field(b, bg);
  // Refers into `b`, so `b` must not be changed while `written` is in use.
  const Value& written = *b.get("background");
  EXPECT_TRUE(member(written, "blur").is_double());  // 2 stays 2.0
  EXPECT_EQ(vl_json::print_compact(member(written, "gradient")), R"({"start":{"x":0.0,"y":0.0},"end":{"x":1.0,"y":1.0},"stops":[]})");
  EXPECT_EQ(vl_json::print_compact(member(written, "unsplash")), R"({"b":[1],"a":2.0})");
  EXPECT_TRUE(member(written, "image").is_null());

  Object cam;
  config::write_crop01_field(cam, std::nullopt);
  // The record's own two numbers come first, and the kept `k` follows them as an integer.
  config::write_camera_background_field(cam, vl_project::CameraBackground{0.5, 1, vl_json::Object{{"k", 1}}});
  config::write_point_field(cam, "p", {1, 2});
  EXPECT_EQ(vl_json::print_compact(Value(cam)),
            R"({"crop01":null,"background":{"blurAmount01":0.5,"edgeFalloff01":1.0,"k":1},"p":{"x":1.0,"y":2.0}})");
  EXPECT_EQ(vl_json::print_compact(config::rect_to_value({1, 2, 3, 4})), R"({"x":1.0,"y":2.0,"width":3.0,"height":4.0})");
}

TEST(PresetConfigValues, ReadsBackAsThePackagesObjectDoes) {
  vl_project::Config c = vl_services::testing::config_with_kept_keys();
  // Set to values other than the defaults, so that losing them on the way would show in the
  // comparison.
  c.camera.crop01 = vl_project::Rect{0, 0, 0.5, 0.5};
  c.audio.vl_narration_speed = 1.25;
  const Value in_memory = config::write_config(c);
  const Value stored = vl_project::write_config(c);
  // Kept keys after the record's own, in their order.
  std::vector<std::string> keys;
  for (const auto& m : in_memory.as_object()) keys.push_back(m.key);
  // `zzz` before `aaa` shows that kept keys follow the record's own in their original order, not
  // sorted.
  EXPECT_EQ(keys, (std::vector<std::string>{"crop", "cursor", "captions", "audio", "camera", "animations", "processing",
                                            "zooms", "defaultLayout", "device", "output", "styles", "zzz", "aaa"}));
  const std::string background = vl_json::print_compact(member(in_memory, "styles.background"));
  // `blur` is the last of the background's own fields here, and the kept `alpha` comes after it.
  EXPECT_TRUE(background.ends_with(R"("blur":0.0,"alpha":0.5})")) << background;
  EXPECT_TRUE(member(in_memory, "cursor.size").is_double());
  const auto back = config::read_config(in_memory);
  ASSERT_TRUE(back) << back.error().text();
  // Equal results from both writers would not be enough, since both could drop the same value; the
  // comparison with `c` below rules that out.
  EXPECT_EQ(*back, *config::read_config(stored));
  EXPECT_EQ(*back, c);
}

}  // namespace
}  // namespace vl_services::config
