/*
 * Pins the JSON form of the configuration, the error texts of its reader, and small helpers around
 * it, ending with the sort order of preset files. Golden fixtures are compared as text, so key
 * order and number format count as much as the values. The failure table works the other way
 * round: read_with() writes the defaults to JSON, lets a row damage them, and returns the error of
 * reading them back. A change to a group, to its defaults or to the order in which its keys are
 * written therefore shows up here.
 */
#include "vl_project/config.h"
#include "vl_project/gradient_presets.h"

#include "vl_project/file_io.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_project {
namespace {

std::string fixture(const char* name) {
  return *read_file(std::string(VL_SOURCE_DIR) + "/libs/vl_project/tests/fixtures/" + name);
}

// The configuration as a package file holds it: whole doubles as integers, pretty printed.
std::string printed(const Config& c) {
  vl_json::Value v = write_config(c);
  vl_json::integral_floats_to_ints(v);
  return vl_json::print_pretty(v);
}

TEST(Config, DefaultsWriteTheGoldenTextAndReadBack) {
  const Config defaults = Config::defaults();
  EXPECT_EQ(printed(defaults), fixture("config_default.json"));
  // Reading starts from the fixture rather than from the text just printed, so the reader is
  // checked on its own against the same file.
  auto back = read_grouped_config(*vl_json::parse(fixture("config_default.json")));
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, defaults);
}

TEST(Config, KeptKeysAtEveryLevelRoundTripByteForByte) {
  const std::string text = fixture("config_kept_keys.json");
  auto config = read_grouped_config(*vl_json::parse(text));
  ASSERT_TRUE(config) << config.error().text();
  // Byte equality means unknown keys must return at the level and in the position they were read
  // from, not just survive somewhere.
  EXPECT_EQ(printed(*config), text);
  EXPECT_EQ(config->output.aspect_ratio.ratio, 16.0 / 9.0);
  EXPECT_FALSE(config->camera.vl_color_grade->is_neutral());
  // "b" stands before "a": kept keys hold their order from the file and are not sorted.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(config->extra)), R"({"vlFutureGroup":{"b":1.5,"a":1}})");
  // A copy is equal and independent.
  Config copy = config->clone();
  EXPECT_EQ(copy, *config);
  // The change goes into a nested group's extra keys, so it checks both that the copy shares
  // nothing there and that equality looks at extra keys at depth.
  copy.styles.background.extra.insert("vlNew", 1);
  EXPECT_NE(copy, *config);
}

// Reads the default configuration with one change made to its JSON first.
std::string read_with(void (*change)(vl_json::Object&)) {
  vl_json::Value v = write_config(Config::defaults());
  change(v.as_object());
  auto c = read_grouped_config(v);
  return c ? "" : c.error().text();
}

// The key must be present and hold an object, so a row can only reach into groups that it has not
// removed.
vl_json::Object& group(vl_json::Object& o, const char* key) { return o.get(key)->as_object(); }

TEST(Config, FailureTexts) {
  struct Case {
    const char* what;
    void (*change)(vl_json::Object&);
    const char* text;
  };
  // Some rows hold two faults to fix which one is reported. With both cursor and output gone,
  // cursor is named. With crop gone and a bad shadow inside styles, the shadow wins, because the
  // groups that are present are read before missing ones are reported. Null is accepted for
  // vlZoomOnTyping and mouseMovementSpring but not for screenMovementSpring, and the background
  // image takes any value.
  const Case cases[] = {
      {"no styles", [](vl_json::Object& o) { o.remove("styles"); }, "missing field `styles`"},
      {"no cursor nor output", [](vl_json::Object& o) { o.remove("output"); o.remove("cursor"); },
       "missing field `cursor`"},
      {"Crop is not crop", [](vl_json::Object& o) { o.insert("Crop", *o.get("crop")); o.remove("crop"); },
       "missing field `crop`"},
      {"group null", [](vl_json::Object& o) { o.insert("device", vl_json::Value()); },
       "invalid type: null, expected struct DeviceConfig"},
      {"group array", [](vl_json::Object& o) { o.insert("zooms", vl_json::Array{}); },
       "invalid type: sequence, expected struct ZoomsConfig"},
      {"inner failure before a missing group",
       [](vl_json::Object& o) { o.remove("crop"); group(o, "styles").insert("shadow", 1); },
       "invalid type: integer `1`, expected struct Shadow"},
      {"avoidEmptyZoomArea", [](vl_json::Object& o) { group(o, "output").remove("avoidEmptyZoomArea"); },
       "missing field `avoidEmptyZoomArea`"},
      {"required null", [](vl_json::Object& o) { group(o, "cursor").insert("size", vl_json::Value()); },
       "invalid type: null, expected f64"},
      {"boolean as number", [](vl_json::Object& o) { group(o, "camera").insert("mirror", 0); },
       "invalid type: integer `0`, expected a boolean"},
      {"hiddenShortcuts null", [](vl_json::Object& o) { group(o, "captions").insert("hiddenShortcuts", vl_json::Value()); },
       "invalid type: null, expected a map"},
      {"hiddenShortcuts array", [](vl_json::Object& o) { group(o, "captions").insert("hiddenShortcuts", vl_json::Array{}); },
       "invalid type: sequence, expected a map"},
      {"vlZoomOnTyping null", [](vl_json::Object& o) { group(o, "zooms").insert("vlZoomOnTyping", vl_json::Value()); }, ""},
      {"set without id", [](vl_json::Object& o) { group(group(o, "cursor"), "set").remove("id"); }, "missing field `id`"},
      {"click effect tag", [](vl_json::Object& o) { group(o, "cursor").insert("clickEffect", vl_json::Object{{"type", 2}}); },
       "invalid type: integer `2`, expected variant identifier"},
      {"text for a rect", [](vl_json::Object& o) { group(o, "crop").insert("rect01", "all"); },
       "invalid type: string \"all\", expected struct Rect"},
      {"aspect null", [](vl_json::Object& o) { group(o, "output").insert("aspectRatio", vl_json::Value()); },
       "data did not match any variant of untagged enum Raw"},
      {"grade short wheel",
       [](vl_json::Object& o) {
         // Starting from a complete neutral grade leaves the short gamma array as the only thing
         // wrong.
         vl_json::Value grade = vl_json::to_value(ColorGrade::neutral());
         grade.as_object().insert("gamma", vl_json::Array{1, 2});
         group(o, "camera").insert("vlColorGrade", grade);
       },
       "invalid length 2, expected an array of length 4"},
      {"audio volume", [](vl_json::Object& o) { group(o, "audio").insert("volume", "loud"); },
       "invalid type: string \"loud\", expected f64"},
      {"screen spring null", [](vl_json::Object& o) { group(o, "animations").insert("screenMovementSpring", vl_json::Value()); },
       "invalid type: null, expected struct Spring"},
      {"mouse spring null", [](vl_json::Object& o) { group(o, "animations").insert("mouseMovementSpring", vl_json::Value()); }, ""},
      {"processing", [](vl_json::Object& o) { group(o, "processing").remove("improveRecordingQuality01"); },
       "missing field `improveRecordingQuality01`"},
      {"cutout layout", [](vl_json::Object& o) { group(group(o, "defaultLayout"), "cutoutCamera").remove("cutoutCameraZoomedScale"); },
       "missing field `cutoutCameraZoomedScale`"},
      {"split ratio text", [](vl_json::Object& o) { group(group(o, "defaultLayout"), "splitScreen").insert("splitScreenRatio01", "half"); },
       "invalid type: string \"half\", expected f64"},
      {"camera background", [](vl_json::Object& o) { group(o, "camera").insert("background", vl_json::Array{0, 0.2}); },
       "invalid type: sequence, expected struct CameraBackground"},
      {"inset colour", [](vl_json::Object& o) { group(group(o, "styles"), "screenInset").insert("color", 0); },
       "invalid type: integer `0`, expected a string"},
      {"image kept as any value", [](vl_json::Object& o) { group(group(o, "styles"), "background").insert("image", 5); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_with(c.change), c.text);
  }
  EXPECT_EQ(read_grouped_config(vl_json::Value(vl_json::Array{})).error().text(), "invalid type: sequence, expected struct Config");
  // With every group missing, crop is the one named.
  EXPECT_EQ(read_grouped_config(vl_json::Value(vl_json::Object{})).error().text(), "missing field `crop`");
}

TEST(Config, AspectRatioForms) {
  const double wide = 16.0 / 9.0;
  // "auto" is matched without regard to case, and surrounding white space is dropped, including
  // the no-break space U+00A0 and the ideographic space U+3000. Width and height may be split by a
  // colon, a slash or an x, with spaces, plus signs and exponents allowed. JSON numbers are taken
  // as they are, even 0 and -1, which as a width in text would be refused.
  const std::pair<vl_json::Value, std::optional<double>> good[] = {
      {"auto", std::nullopt}, {"AUTO", std::nullopt},  {" Auto\n", std::nullopt}, {"16:9", wide},
      {"16/9", wide},         {"16 / 9", wide},         {"16x9", wide},             {"16X9", wide},
      {"+16:+9", wide},       {"1.5", 1.5},             {"2e0:1", 2.0},            {"9:16", 0.5625},
      {"\u00A016:9\u3000", wide}, {1.7777, 1.7777},     {0, 0.0},                   {-1, -1.0},
      {1e300, 1e300},
  };
  for (const auto& [in, ratio] : good) {
    SCOPED_TRACE(vl_json::print_compact(in));
    auto a = vl_json::read_value<AspectRatio>(in);
    ASSERT_TRUE(a) << a.error().text();
    EXPECT_EQ(a->ratio, ratio);
  }
  // Both sides must be usable, and so must their quotient: 1e300:1e-300 overflows to infinity and
  // 1e-300:1e300 underflows to zero, although each number alone is finite and positive.
  const char* bad[] = {"0:9", "-4:3", "16:", "16:0", "inf:1", "nan", "", "16:9:1", "16 9", "autos", "au to", "wide",
                       "1e300:1e-300", "1e-300:1e300"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto a = vl_json::read_value<AspectRatio>(vl_json::Value(text));
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error().message,
              "aspect ratio must be \"auto\" or width / height as a number, not " + vl_json::quote_text(text));
  }
  // The message quotes the text as it was given, with the leading space that parsing ignores.
  EXPECT_EQ(vl_json::read_value<AspectRatio>(vl_json::Value(" abc")).error().message,
            "aspect ratio must be \"auto\" or width / height as a number, not \" abc\"");
  // A value that is neither text nor a number fails before any ratio is parsed, hence the
  // different message.
  EXPECT_EQ(vl_json::read_value<AspectRatio>(vl_json::Value(true)).error().message,
            "data did not match any variant of untagged enum Raw");
  EXPECT_EQ(vl_json::print_compact(vl_json::to_value(AspectRatio{})), "\"auto\"");
  // JSON has no infinity, so a ratio that is not finite is written like a missing one.
  EXPECT_EQ(vl_json::print_compact(vl_json::to_value(AspectRatio{INFINITY})), "\"auto\"");
}

TEST(Config, CursorSizeCorrection) {
  // Sizes up to and including 12 are multiplied by 16, so 3 becomes 48 and 12 becomes 192, while
  // 12.5 and 48 stay. Negative sizes are scaled as well.
  const std::pair<double, double> cases[] = {{3, 48}, {12, 192}, {12.5, 12.5}, {0, 0}, {-1, -16}, {48, 48}};
  for (auto [before, after] : cases) {
    Config c;
    c.cursor.size = before;
    fix_config_after_read(c);
    EXPECT_EQ(c.cursor.size, after) << before;
  }
  Config c;
  // NaN needs its own check because it never compares equal, not even to itself.
  c.cursor.size = NAN;
  fix_config_after_read(c);
  EXPECT_TRUE(std::isnan(c.cursor.size));
}

TEST(Config, HelpersOfTheGroups) {
  // A named label allows only a tiny deviation: 1.7777785 is less than 0.000001 from 16 / 9, but
  // 1.78 is about 0.002 away and prints as a number with three decimals. Zero, negative and
  // missing ratios all read as "Auto".
  EXPECT_EQ(output_aspect_label(AspectRatio{1.7777785}), "Wide 16:9");
  EXPECT_EQ(output_aspect_label(AspectRatio{1.78}), "1.780");
  EXPECT_EQ(output_aspect_label(AspectRatio{2}), "2.000");
  EXPECT_EQ(output_aspect_label(AspectRatio{1}), "Square 1:1");
  EXPECT_EQ(output_aspect_label(AspectRatio{0}), "Auto");
  EXPECT_EQ(output_aspect_label(AspectRatio{-1.5}), "Auto");
  EXPECT_EQ(output_aspect_label(AspectRatio{}), "Auto");

  // Names are matched exactly, so the lower case form finds nothing.
  EXPECT_EQ(gradient_preset("indigo"), std::nullopt);
  auto mint = gradient_preset("Mint Peach");
  ASSERT_TRUE(mint);
  ASSERT_EQ(mint->stops.size(), 3u);
  EXPECT_EQ(mint->stops[1].at, 0.55);
  EXPECT_EQ(gradient_preset("Indigo")->stops, Gradient::defaults().stops);
  EXPECT_EQ(gradient_preset_names(), (std::vector<std::string_view>{"Indigo", "Mint Peach"}));
  // Ties the list of names to the lookup: a name that is listed but cannot be found fails here.
  for (const std::string_view name : gradient_preset_names()) EXPECT_TRUE(gradient_preset(name)) << name;

  CameraConfig camera;
  // A camera without a grade still hands out a neutral one to edit.
  ColorGrade look = camera.clone_look();
  EXPECT_TRUE(look.is_neutral());
  look.extra.insert("vlKeep", 1);
  // Unknown keys do not make a grade count as changed, but any other pivot does, NaN included. The
  // later clone shows that the extra keys still travel along.
  EXPECT_TRUE(look.is_neutral());
  look.pivot = 0.44;
  EXPECT_FALSE(look.is_neutral());
  look.pivot = NAN;
  EXPECT_FALSE(look.is_neutral());
  camera.vl_color_grade = look;
  EXPECT_EQ(camera.clone_look().extra, look.extra);

  // Objects are equal whatever the order of their keys, but a key that only one side has makes
  // them differ.
  EXPECT_TRUE(vl_json::object_eq(vl_json::parse(R"({"a":1,"b":2})")->as_object(), vl_json::parse(R"({"b":2,"a":1})")->as_object()));
  EXPECT_FALSE(vl_json::object_eq(vl_json::parse(R"({"a":1})")->as_object(), vl_json::parse(R"({"a":1,"b":2})")->as_object()));
}

}  // namespace
}  // namespace vl_project

#include "vl_project/preset_order.h"

#include <algorithm>

namespace vl_project {
namespace {

TEST(PresetOrder, CaseInsensitiveAndStable) {
  using Paths = std::vector<std::filesystem::path>;
  // name_less treats names that differ only in case as equal, so it needs a stable sort to give a
  // fixed result for them.
  auto sorted = [](Paths p) {
    std::stable_sort(p.begin(), p.end(), preset::name_less);
    return p;
  };
  // The two calls differ in the order of Alpha and alpha, and each keeps the order it was given.
  EXPECT_EQ(sorted({"/p/beta.vorellepreset", "/p/Alpha.vorellepreset", "/p/alpha.vorellepreset"}),
            (Paths{"/p/Alpha.vorellepreset", "/p/alpha.vorellepreset", "/p/beta.vorellepreset"}));
  EXPECT_EQ(sorted({"/p/beta.vorellepreset", "/p/alpha.vorellepreset", "/p/Alpha.vorellepreset"}),
            (Paths{"/p/alpha.vorellepreset", "/p/Alpha.vorellepreset", "/p/beta.vorellepreset"}));
  // A name that is the beginning of another sorts before it.
  EXPECT_TRUE(preset::name_less("/p/ab.vorellepreset", "/p/abc.vorellepreset"));
  EXPECT_TRUE(preset::name_less("/p/\u00C9t\u00E9.vorellepreset", "/p/\u00E9x.vorellepreset"));
}

}  // namespace
}  // namespace vl_project
