// The application's configuration entry points give exactly what the package codec gives:
// the reader's errors and forms on in-memory values, the writer's object with its key order and
// number kinds, and readable output for numbers that are not finite.
#include "app/editor/config_value.h"

#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::editor {
namespace {
using vl_project::Config;

// Runs the editor's configuration reader and writer beside the package codec's and demands the
// same outcome from both. Inputs mostly start as the written default configuration with a few
// members changed at a dotted path, so a row's result can be laid to its change. read_both()
// compares the two readers and returns the editor's result, which the tests then hold against an
// expected error or expected fields. The writing tests go the other way: they compare the two
// written values, look at the printed text, and read the value back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// JSON has no form for NaN or infinity, so these reach the writer through struct fields and not
// through parsed text.
constexpr double kInf = std::numeric_limits<double>::infinity();

// ASSERT_TRUE can't be used in a function that returns a value, so a bad literal is marked as a
// failure and replaced by a null value.
vl_json::Value parse(std::string_view text) {
  auto v = vl_json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : vl_json::Value();
}

vl_json::Value defaults_value() { return vl_project::write_config(Config{}); }

// The object at a dotted path ("camera.background"; "" is the whole configuration).
vl_json::Object& at(vl_json::Value& root, std::string_view path) {
  // Each part of the path must name an existing object, as nothing here creates one. For
  // "camera.background" the first round steps into "camera" and leaves "background", the second
  // leaves an empty path. A key that itself contains a dot can't be reached.
  vl_json::Value* v = &root;
  while (!path.empty()) {
    const auto dot = path.find('.');
    v = v->as_object().get(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return v->as_object();
}

// One change to the default configuration's object: a member set to a JSON literal, or removed.
struct Change {
  std::string_view path, key;
  std::optional<std::string_view> literal;  // none: removed
};

// Changes apply in order to a fresh default, so a later one sees what an earlier one inserted. In
// a row, {} as the literal is an empty optional and removes the key.
vl_json::Value changed(std::initializer_list<Change> changes) {
  vl_json::Value v = defaults_value();
  for (const Change& c : changes) {
    if (c.literal) at(v, c.path).insert(std::string(c.key), parse(*c.literal));
    else at(v, c.path).remove(c.key);
  }
  return v;
}

// Folding success and failure into one string lets a single comparison cover both and print the
// error when they differ.
std::string outcome(const vl::Result<Config, vl_json::Error>& r) { return r ? "ok" : r.error().text(); }

// The entry point and the package reader agree on the value: the same error, or equal configurations.
vl::Result<Config, vl_json::Error> read_both(const vl_json::Value& v) {
  // The editor's reader takes its value over, so it gets a clone and the package reader still sees
  // the whole input.
  auto ours = config_from_value(vl_json::value_clone(v));
  auto package = vl_project::read_grouped_config(v);
  EXPECT_EQ(outcome(ours), outcome(package));
  // If just one of them fails, the line above has already reported it, and there is no second
  // configuration to compare.
  if (ours && package) {
    EXPECT_EQ(*ours, *package);
  }
  return ours;
}

// The text is quoted back as received, without trimming: for 16/0 the message ends in not "16/0".
std::string aspect_text(std::string_view received) {
  return "aspect ratio must be \"auto\" or width / height as a number, not \"" + std::string(received) + "\"";
}

// A complete grade, so that when a row swaps one wheel for a list of the wrong length, that length
// is the one thing left to object to.
const std::string kGrade =
    R"({"lift":[0,0,0,0],"gamma":[0,0,0,0],"gain":[0,0,0,1],"offset":[0,0,0,25],"temperature":0,"tint":0,)"
    R"("contrast":1,"pivot":0.435,"colorBoost":0,"shadows":0,"highlights":0,"saturation":50,"hue":50})";

TEST(ConfigValue, ReadsWhatThePackageReaderReadsAndFailsAsItFails) {
  // Several rows fix which error wins. With crop and styles both gone, crop is named. With output
  // set to 5 and everything else missing, the wrong type is reported, since a present group is
  // read before missing ones are counted. For the same reason an empty camera background is
  // reported ahead of the camera's own missing hide.
  const struct {
    const char* what;
    vl_json::Value value;
    std::string expected;  // "ok" or the error's text
    // Left empty in rows with nothing more to look at; calling an empty std::function would throw,
    // hence the test before the call.
    std::function<void(const Config&)> check;
  } cases[] = {
      {"null", parse("null"), "invalid type: null, expected struct Config", {}},
      {"array", parse("[]"), "invalid type: sequence, expected struct Config", {}},
      {"empty object", parse("{}"), "missing field `crop`", {}},
      {"no styles", changed({{"", "styles", {}}}), "missing field `styles`", {}},
      {"no crop and no styles", changed({{"", "styles", {}}, {"", "crop", {}}}), "missing field `crop`", {}},
      {"a group is read when reached", parse(R"({"output": 5})"),
       "invalid type: integer `5`, expected struct OutputConfig", {}},
      {"Crop is not crop", changed({{"", "crop", {}}, {"", "Crop", R"({"rect01":[0,0,1,1]})"}}),
       "missing field `crop`", {}},
      {"cursor as array", changed({{"", "cursor", "[]"}}), "invalid type: sequence, expected struct CursorConfig", {}},
      {"shadow as array", changed({{"styles", "shadow", "[1,2,3,4,true]"}}),
       "invalid type: sequence, expected struct Shadow", {}},
      {"gradient as array", changed({{"styles.background", "gradient", R"([[0,0],[1,1],[["#000000",0]]])"}}), "ok",
       [](const Config& c) {
         // A gradient may come as a list in the order start, end, stops, so [1,1] is its end and
         // the third element holds one stop. The cursor and shadow rows show that other records
         // refuse a list.
         EXPECT_EQ(c.styles.background.gradient.end.x, 1);
         ASSERT_EQ(c.styles.background.gradient.stops.size(), 1u);
       }},
      {"first missing member named", changed({{"cursor", "hide", {}}, {"cursor", "size", {}}}),
       "missing field `hide`", {}},
      {"nested record checked first", changed({{"camera", "hide", {}}, {"camera", "background", "{}"}}),
       "missing field `blurAmount01`", {}},
      {"unsigned number", changed({{"cursor", "size", "300"}}), "ok",
       [](const Config& c) { EXPECT_EQ(c.cursor.size, 300.0); }},
      {"negative number", changed({{"cursor", "size", "-3"}}), "ok",
       [](const Config& c) { EXPECT_EQ(c.cursor.size, -3.0); }},
      {"number as text", changed({{"cursor", "size", R"("300")"}}), R"(invalid type: string "300", expected f64)", {}},
      {"flag as number", changed({{"cursor", "hide", "1"}}), "invalid type: integer `1`, expected a boolean", {}},
      {"flag as null", changed({{"cursor", "hide", "null"}}), "invalid type: null, expected a boolean", {}},
      {"text as number", changed({{"camera", "lut", "5"}}), "invalid type: integer `5`, expected a string", {}},
      {"optional null", changed({{"device", "frameKey", "null"}, {"cursor", "hideNotMovingAfterMs", "null"}}), "ok",
       [](const Config& c) {
         // Null means unset for an optional member; for a required flag, as in the row "flag as
         // null", it is a type error.
         EXPECT_FALSE(c.device.frame_key);
         EXPECT_FALSE(c.cursor.hide_not_moving_after_ms);
       }},
      {"rect as array", changed({{"crop", "rect01", "[1,2,3,4]"}}), "ok",
       [](const Config& c) { EXPECT_EQ(c.crop.rect01, (vl_project::Rect{1, 2, 3, 4})); }},
      {"rect too short", changed({{"crop", "rect01", "[1,2,3]"}}), "invalid length 3, expected struct Rect with 4 elements", {}},
      {"rect too long", changed({{"crop", "rect01", "[1,2,3,4,5]"}}), "invalid length 5, expected fewer elements in array", {}},
      {"rect without height", changed({{"crop", "rect01", R"({"x":1,"y":2,"width":3})"}}), "missing field `height`", {}},
      {"spring without clamp and precision",
       changed({{"animations", "screenMovementSpring", R"({"stiffness":1,"damping":2,"mass":3})"},
                {"animations", "mouseMovementSpring", R"({"stiffness":1,"damping":2,"mass":3,"clamp":null,"precision":null})"}}),
       "ok",
       [](const Config& c) {
         // Leaving clamp and precision out and setting them to null must both read as unset.
         EXPECT_EQ(c.animations.screen_movement_spring, (vl_project::Spring{1, 2, 3, {}, {}}));
         EXPECT_EQ(c.animations.mouse_movement_spring, (vl_project::Spring{1, 2, 3, {}, {}}));
       }},
      {"wheel too short", [] {
         // The value takes two steps, a whole grade and then its lift replaced, so a lambda builds
         // it and is called on the spot. A wheel that is too short is described as an array of
         // length 4, where the rectangle names its struct.
         vl_json::Value v = changed({{"camera", "vlColorGrade", kGrade}});
         at(v, "camera.vlColorGrade").insert("lift", parse("[1,1,1]"));
         return v;
       }(), "invalid length 3, expected an array of length 4", {}},
      {"wheel too long", [] {
         vl_json::Value v = changed({{"camera", "vlColorGrade", kGrade}});
         at(v, "camera.vlColorGrade").insert("lift", parse("[1,1,1,1,1]"));
         return v;
       }(), "invalid length 5, expected fewer elements in array", {}},
      {"circle drops its pull size", changed({{"cursor", "clickEffect", R"({"type":"circle","pull_size01":0.5})"}}), "ok",
       [](const Config& c) {
         // The pull size is read for a ripple only, so the 0.5 given with a circle is dropped
         // without an error.
         ASSERT_TRUE(c.cursor.click_effect);
         EXPECT_EQ(c.cursor.click_effect->type, vl_project::ClickEffect::Type::Circle);
         EXPECT_FALSE(c.cursor.click_effect->pull_size01);
       }},
      {"ripple without pull size", changed({{"cursor", "clickEffect", R"({"type":"ripple"})"}}), "ok",
       [](const Config& c) {
         ASSERT_TRUE(c.cursor.click_effect);
         EXPECT_EQ(c.cursor.click_effect->type, vl_project::ClickEffect::Type::Ripple);
         // A missing pull size stays unset and isn't turned into 0.
         EXPECT_FALSE(c.cursor.click_effect->pull_size01);
       }},
      {"tag in capitals", changed({{"cursor", "clickEffect", R"({"type":"Ripple"})"}}),
       "unknown variant `Ripple`, expected `ripple` or `circle`", {}},
      {"tag as number", changed({{"cursor", "clickEffect", R"({"type":1})"}}),
       "invalid type: integer `1`, expected variant identifier", {}},
      {"no tag", changed({{"cursor", "clickEffect", "{}"}}), "missing field `type`", {}},
      {"unknown kinds kept", changed({{"defaultLayout", "type", R"("somethingElse")"},
                                      {"styles.background", "type", R"("somethingElse")"}}),
       "ok",
       [](const Config& c) {
         // These two types are plain strings kept as they come, unlike the click effect's type,
         // where an unknown word is an error.
         EXPECT_EQ(c.default_layout.type, "somethingElse");
         EXPECT_EQ(c.styles.background.type, "somethingElse");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = read_both(c.value);
    EXPECT_EQ(outcome(r), c.expected);
    if (r && c.check) c.check(*r);
  }
}

TEST(ConfigValue, AspectRatioForms) {
  const double wide = 16.0 / 9.0;
  // Text is held to stricter rules than a number. As text, "0/9" and "-16:9" are refused, yet the
  // bare numbers 0 and -2 are accepted as they stand. Blanks around the text and the case of
  // "auto" and "x" don't matter.
  const struct {
    const char* literal;
    // The spelling in the rows matters: {} leaves the outer optional empty, while
    // std::optional<double>{} fills it with an empty inner one.
    std::optional<std::optional<double>> ratio;  // none: fails; an empty ratio: automatic
    std::string error;
  } cases[] = {
      {R"("16:9")", wide, ""},      {R"("16x9")", wide, ""},       {R"("16 X 9")", wide, ""},
      {R"(" 16/9 ")", wide, ""},    {R"("AUTO")", std::optional<double>{}, ""},
      {R"(" auto ")", std::optional<double>{}, ""},
      {R"("1.5")", 1.5, ""},        {"1.5", 1.5, ""},              {"0", 0.0, ""},
      {"-2", -2.0, ""},
      {R"("0/9")", {}, aspect_text("0/9")},     {R"("16/0")", {}, aspect_text("16/0")},
      {R"("-16:9")", {}, aspect_text("-16:9")}, {R"("inf")", {}, aspect_text("inf")},
      {R"("16:9:1")", {}, aspect_text("16:9:1")}, {R"("")", {}, aspect_text("")},
      {"null", {}, "data did not match any variant of untagged enum Raw"},
      {"true", {}, "data did not match any variant of untagged enum Raw"},
      {"[]", {}, "data did not match any variant of untagged enum Raw"},
      {"{}", {}, "data did not match any variant of untagged enum Raw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    auto r = read_both(changed({{"output", "aspectRatio", c.literal}}));
    if (!c.ratio) {
      EXPECT_EQ(outcome(r), c.error);
      // A failed result holds no configuration, so the checks below must not run for it.
      continue;
    }
    ASSERT_TRUE(r) << r.error().text();
    // Fatal on a mismatch, because the comparison below dereferences the ratio whenever the row
    // has one.
    ASSERT_EQ(r->output.aspect_ratio.ratio.has_value(), c.ratio->has_value());
    if (*c.ratio) {
      EXPECT_DOUBLE_EQ(*r->output.aspect_ratio.ratio, **c.ratio);
    }
  }
}

// Extra keys in every record that keeps them, of every number kind and nested; unknown keys of
// the small value records, which drop them.
vl_json::Value with_extras(bool with_dropped) {
  Config graded;
  // The grade is set so that camera.vlColorGrade is written as an object; at() needs one there to
  // add a key to.
  graded.camera.vl_color_grade = vl_project::ColorGrade{};
  vl_json::Value v = vl_project::write_config(graded);
  const char* kept[] = {"",        "crop",       "cursor",   "captions", "audio",  "camera",
                        "camera.background",     "animations",          "processing", "zooms",
                        "defaultLayout",         "defaultLayout.cameraOverlay", "defaultLayout.splitScreen",
                        "defaultLayout.cutoutCamera", "device", "output", "styles", "styles.screenInset",
                        "styles.shadow",         "styles.background"};
  for (const char* path : kept) {
    vl_json::Object& o = at(v, path);
    // A negative integer, a double without a fraction and the unsigned integers below are separate
    // number kinds. 2.0 must print as 2.0 again, not as 2.
    o.insert("xNeg", parse("-3"));
    o.insert("xDouble", parse("2.0"));
    // The record's path is part of the key, so an extra that ended up in the wrong record would
    // show in the printed text. Inside, "b" stands before "a" to catch a writer that sorts keys.
    o.insert(std::string("x.") + path, parse(R"([1, {"b": null, "a": [true, "t"]}, 7])"));
  }
  at(v, "camera.vlColorGrade").insert("xKept", parse(R"({"z": 1, "y": 2.5})"));
  // The test reads the value made with true and expects the print of the one made with false. The
  // two differ just by these four "z" keys, so the records concerned must drop them while all the
  // other extras survive.
  if (with_dropped) {
    at(v, "crop.rect01").insert("z", parse("1"));
    at(v, "animations.screenMovementSpring").insert("z", parse("1"));
    at(v, "cursor.set").insert("z", parse("1"));
    at(v, "styles.background.gradient").insert("z", parse("1"));
  }
  return v;
}

TEST(ConfigValue, WritesThePackageWritersObjectAndReadsItBack) {
  const struct {
    const char* what;
    vl_json::Value in;
    std::string printed;  // what writing the read configuration prints
  } cases[] = {
      {"defaults", defaults_value(), vl_json::print_compact(defaults_value())},
      {"extra keys everywhere", with_extras(true), vl_json::print_compact(with_extras(false))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto config = read_both(c.in);
    ASSERT_TRUE(config) << config.error().text();
    auto ours = config_to_value(*config);
    ASSERT_TRUE(ours);
    const vl_json::Value package = vl_project::write_config(*config);
    EXPECT_EQ(*ours, package);
    EXPECT_EQ(vl_json::print_compact(*ours), c.printed);  // key order and number kinds
    // Moves the value out, so it has to come after the comparison and the print.
    auto again = config_from_value(std::move(*ours));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *config);
  }
}

TEST(ConfigValue, WrittenForms) {
  using Edit = std::function<void(Config&)>;
  const struct {
    const char* what;
    Edit edit;
    // Only this group's text is searched, so the same piece elsewhere in the configuration can't
    // satisfy a row by accident.
    const char* group;
    std::string expected;  // a piece of the group's compact text
  } cases[] = {
      {"no click effect", [](Config& c) { c.cursor.click_effect.reset(); }, "cursor", R"("clickEffect":null)"},
      {"ripple", [](Config& c) { c.cursor.click_effect = vl_project::ClickEffect{}; }, "cursor",
       R"("clickEffect":{"type":"ripple"})"},
      {"ripple with pull", [](Config& c) { c.cursor.click_effect = vl_project::ClickEffect{{}, 0.5}; }, "cursor",
       R"("clickEffect":{"type":"ripple","pull_size01":0.5})"},
      {"circle",
       [](Config& c) { c.cursor.click_effect = vl_project::ClickEffect{vl_project::ClickEffect::Type::Circle, {}}; },
       "cursor", R"("clickEffect":{"type":"circle"})"},
      {"unset camera members", [](Config&) {}, "camera", R"("hideDuringSilenceMs":null,"lut":null)"},
      {"automatic ratio", [](Config& c) { c.output.aspect_ratio = {}; }, "output", R"("aspectRatio":"auto")"},
      {"ratio", [](Config& c) { c.output.aspect_ratio = {1.5}; }, "output", R"("aspectRatio":1.5)"},
      // Null would not read back; automatic does.
      {"infinite ratio", [](Config& c) { c.output.aspect_ratio = {kInf}; }, "output", R"("aspectRatio":"auto")"},
      {"unset mouse spring", [](Config& c) { c.animations.mouse_movement_spring.reset(); }, "animations",
       R"("mouseMovementSpring":null,"screenMovementSpring":{)"},
      {"spring without clamp and precision",
       [](Config& c) { c.animations.screen_movement_spring = {1, 2, 3, {}, {}}; }, "animations",
       R"("screenMovementSpring":{"stiffness":1.0,"damping":2.0,"mass":3.0},)"},
      {"zooms extra after the known keys",
       [](Config& c) {
         c.zooms.vl_zoom_on_typing = false;
         // Extras follow the known keys in the order they were inserted, "n" before "d", and keep
         // their kinds: 3 stays an integer and 2.0 a double.
         c.zooms.extra.insert("n", vl_json::Value(std::uint64_t{3}));
         c.zooms.extra.insert("d", vl_json::Value(2.0));
       },
       "zooms", R"("vlZoomOnTyping":false,"n":3,"d":2.0})"},
      {"extra named like a known key takes its place",
       [](Config& c) { c.zooms.extra.insert("startAnimationEarly", vl_json::Value(true)); }, "zooms",
       R"({"startAnimationEarly":true})"},
      {"camera background extra inside background",
       [](Config& c) { c.camera.background.extra.insert("q", vl_json::Value(true)); }, "camera.background",
       R"("edgeFalloff01":)"},
      {"whole size stays a double", [](Config& c) { c.cursor.size = 48.0; }, "cursor", R"("size":48.0,)"},
      // The shared writer's rule for a required number: its field's default (0 unless declared).
      {"NaN number written as its default", [](Config& c) { c.cursor.size = kNaN; }, "cursor", R"("size":0.0,)"},
      {"NaN wheel element written as the default grade's",
       [](Config& c) {
         vl_project::ColorGrade g;
         // Replacement goes by position: the default gain is 0, 0, 0, 1, so the two NaN elements
         // become 0.0 and 1.0 while 0.5 and 0.25 stay.
         g.gain = {0.5, 0.25, kNaN, kNaN};
         // Infinity is treated like NaN: the first lift element becomes the default 0.0.
         g.lift = {-kInf, 0.5, 0, 0};
         c.camera.vl_color_grade = g;
       },
       "camera.vlColorGrade", R"({"lift":[0.0,0.5,0.0,0.0],"gamma":[0.0,0.0,0.0,0.0],"gain":[0.5,0.25,0.0,1.0],)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh configuration per row keeps one edit from leaking into the next.
    Config config;
    c.edit(config);
    auto v = config_to_value(config);
    ASSERT_TRUE(v);
    // Both writers must also agree on the rows with numbers that aren't finite.
    EXPECT_EQ(*v, vl_project::write_config(config));
    const std::string group = vl_json::print_compact(vl_json::Value(at(*v, c.group)));
    EXPECT_NE(group.find(c.expected), std::string::npos) << group;
    // Done last because it moves the value. Had a NaN been written as null, a required number
    // would fail here, as the readers refuse null for it.
    auto back = config_from_value(std::move(*v));  // always readable
    ASSERT_TRUE(back) << back.error().text();
  }
  // Extra keys: the configuration's after "styles", the camera background's inside it.
  Config config;
  config.extra.insert("top", vl_json::Value(1.0));
  config.camera.background.extra.insert("q", vl_json::Value(true));
  const std::string text = vl_json::print_compact(*config_to_value(config));
  // The closing brace right after the value shows that "top" is the last member of the whole
  // object.
  EXPECT_NE(text.find(R"(},"top":1.0})"), std::string::npos);
  EXPECT_GT(text.find(R"("top")"), text.find(R"("styles")"));
  // edgeFalloff01 is the background's last known key, so "q" directly after it and before the
  // brace shows the extra stayed in its own record.
  EXPECT_NE(text.find(R"("edgeFalloff01":0.2,"q":true})"), std::string::npos) << text;
  // Printed as the save-preset action prints it, a whole size is an integer.
  Config sized;
  sized.cursor.size = 48.0;
  vl_json::Value printed = *config_to_value(sized);
  // Changes the tree in place after writing: config_to_value itself leaves the size as 48.0, and
  // this step is what makes it print as 48.
  vl_json::integral_floats_to_ints(printed);
  EXPECT_NE(vl_json::print_compact(printed).find(R"("size":48,)"), std::string::npos);
}

}  // namespace
}  // namespace vorelle::editor
