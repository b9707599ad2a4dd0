/*
 * Checks how small JSON values are read into records and written back. Most tests are tables of
 * input and expected output run through round_trip, which returns either the rewritten JSON or the
 * failure text, so good and bad input share one table. The exact wording of failures and the order
 * of written keys are therefore part of what is tested.
 */
#include "vl_project/value_records.h"

#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

// Reads `text` as T and writes it back (integral floats as integers, as files are written), or
// gives the failure text.
template <class T>
std::string round_trip(std::string_view text) {
  auto parsed = vl_json::parse(text);
  EXPECT_TRUE(parsed) << text;
  auto r = vl_json::read_value<T>(*parsed);
  // The failure text takes the place of the output, which lets a case expect an error in the same
  // column.
  if (!r) return r.error().text();
  vl_json::Value written = vl_json::to_value(*r);
  // Without this step a double such as 1.0 might not print as the plain 1 that the tables expect.
  vl_json::integral_floats_to_ints(written);
  return vl_json::print_compact(written);
}

struct Case {
  std::string_view in;
  std::string_view out;
};

// T can't be deduced from the cases, so callers name it. The trace adds the input to a failure, as
// all cases share one line of code.
template <class T>
void check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(round_trip<T>(c.in), c.out);
  }
}

TEST(ValueRecords, PointAndRect) {
  // A point reads from an object or from an array in field order, and is written as an object.
  // Unknown keys such as "z" are dropped. Too few and too many elements give different messages.
  check<Point>({{R"({"x":1,"y":2,"z":3})", R"({"x":1,"y":2})"},
                {"[0.25,0.5]", R"({"x":0.25,"y":0.5})"},
                {"[1]", "invalid length 1, expected struct Point with 2 elements"},
                {"[1,2,3]", "invalid length 3, expected fewer elements in array"},
                {R"({"y":2})", "missing field `x`"},
                {R"({"x":"1","y":2})", "invalid type: string \"1\", expected f64"},
                {"null", "invalid type: null, expected struct Point"}});
  // When several fields are missing, the first in field order is reported: the second case lacks
  // both x and height and names x.
  check<Rect>({{R"({"x":1,"y":2,"width":3})", "missing field `height`"},
               {R"({"y":2,"width":3})", "missing field `x`"},
               {"[1,2,3,4.5]", R"({"x":1,"y":2,"width":3,"height":4.5})"}});
  check<std::vector<Rect>>({{"[[1,2,3,4],{}]", "missing field `x`"}, {"{}", "invalid type: map, expected a sequence"}});
}

TEST(ValueRecords, GradientSpringCursorSet) {
  // The object and array forms can be mixed at each level, here in the points and in the colour
  // stops.
  check<Gradient>({{R"({"start":[0,0],"end":{"x":1,"y":1},"stops":[]})",
                    R"({"start":{"x":0,"y":0},"end":{"x":1,"y":1},"stops":[]})"},
                   {R"({"start":[0,0],"end":[1,1],"stops":[["#ffffff",1]]})",
                    R"({"start":{"x":0,"y":0},"end":{"x":1,"y":1},"stops":[{"color":"#ffffff","at":1}]})"},
                   {"[[0,0],[1,1]]", "invalid length 2, expected struct Gradient with 3 elements"}});
  // Clamp and precision are optional: null reads as absent and is not written, and an array may
  // stop before them. Four elements therefore pass, while two fail because mass is required.
  check<Spring>({{R"({"stiffness":125,"damping":12,"mass":1.5})", R"({"stiffness":125,"damping":12,"mass":1.5})"},
                 {R"({"stiffness":125,"damping":12,"mass":1.5,"clamp":null,"precision":null})",
                  R"({"stiffness":125,"damping":12,"mass":1.5})"},
                 {"[125,12,1.5,true]", R"({"stiffness":125,"damping":12,"mass":1.5,"clamp":true})"},
                 {"[125,12]", "invalid length 2, expected struct Spring with 5 elements"},
                 {R"({"stiffness":1,"damping":1,"mass":1,"clamp":1})", "invalid type: integer `1`, expected a boolean"}});
  // Missing variants become an empty map, but an explicit null is an error. The values inside the
  // map are kept as they come.
  check<CursorSet>({{R"({"id":"macos"})", R"({"id":"macos","variants":{}})"},
                    {R"(["macos",{"a":[1]}])", R"({"id":"macos","variants":{"a":[1]}})"},
                    {R"({"id":"macos","variants":null})", "invalid type: null, expected a map"}});
}

TEST(ValueRecords, ClickEffect) {
  // The tag may stand anywhere in the object, and circle drops a pull_size01 it is given. In the
  // array form the length leaves out the tag, so ["ripple",0.3,1] has length 2. Elements are read
  // before the length is checked, so "big" is reported ahead of the surplus 1.
  check<std::optional<ClickEffect>>({
      {R"({"type":"ripple"})", R"({"type":"ripple"})"},
      {R"({"pull_size01":0.3,"type":"ripple","x":1})", R"({"type":"ripple","pull_size01":0.3})"},
      {R"({"type":"circle","pull_size01":0.3})", R"({"type":"circle"})"},
      {R"({"type":"Ripple"})", "unknown variant `Ripple`, expected `ripple` or `circle`"},
      {R"({"pull_size01":0.3})", "missing field `type`"},
      {R"({"type":"ripple","pull_size01":"big"})", "invalid type: string \"big\", expected f64"},
      {R"(["ripple",0.3])", R"({"type":"ripple","pull_size01":0.3})"},
      {R"(["circle",0.3])", "invalid length 1, expected 0 elements in sequence"},
      {R"(["ripple",0.3,1])", "invalid length 2, expected 1 element in sequence"},
      {R"(["ripple","big",1])", "invalid type: string \"big\", expected f64"},
      {"[]", "missing field `type`"},
      {"null", "null"},
      {"5", "invalid type: integer `5`, expected internally tagged enum ClickEffect"},
  });
}

TEST(ValueRecords, ColorGradeKeepsUnknownKeysAfterHue) {
  const std::string full =
      R"({"lift":[0,0,0,0],"vlA":1,"gamma":[0,0,0,0],"gain":[0,0,0,1],"offset":[0,0,0,25],"temperature":0,)"
      R"("tint":0,"contrast":1,"pivot":0.435,"colorBoost":0,"shadows":0,"highlights":0,"saturation":50,"hue":50,"vlB":[2]})";
  // Known fields come first in their fixed order, then the unknown keys in input order: vlA moves
  // from second place to just before vlB.
  EXPECT_EQ(round_trip<ColorGrade>(full),
            R"({"lift":[0,0,0,0],"gamma":[0,0,0,0],"gain":[0,0,0,1],"offset":[0,0,0,25],"temperature":0,"tint":0,)"
            R"("contrast":1,"pivot":0.435,"colorBoost":0,"shadows":0,"highlights":0,"saturation":50,"hue":50,)"
            R"("vlA":1,"vlB":[2]})");
  auto without_hue = full;
  // The 9 characters are the key, its value and the comma after it, so the remaining text is still
  // valid JSON.
  without_hue.replace(without_hue.find(R"("hue":50,)"), 9, "");
  EXPECT_EQ(round_trip<ColorGrade>(without_hue), "missing field `hue`");
  auto short_lift = full;
  // The first match is the value of "lift"; gamma has the same text but comes later.
  short_lift.replace(short_lift.find("[0,0,0,0]"), 9, "[0,0,0]");
  EXPECT_EQ(round_trip<ColorGrade>(short_lift), "invalid length 3, expected an array of length 4");
  // Unlike Point, this record has no array form.
  EXPECT_EQ(round_trip<ColorGrade>("[]"), "invalid type: sequence, expected struct ColorGrade");
  EXPECT_EQ(vl_json::read_record<ColorGrade>(*vl_json::parse(full))->lift, ColorGrade::neutral().lift);
}

TEST(ValueRecords, ClipAnim) {
  // A missing durationMs becomes 450 and is then written out, but a null one is an error. Null is
  // accepted only for the whole optional value.
  check<std::optional<ClipAnim>>({{R"({"kind":"fade"})", R"({"kind":"fade","durationMs":450})"},
                                   {R"({"kind":"fade","durationMs":null})", "invalid type: null, expected f64"},
                                   {R"({"durationMs":200})", "missing field `kind`"},
                                   {"null", "null"},
                                   {"true", "invalid type: boolean `true`, expected struct ClipAnim"}});
}

TEST(ValueRecords, OptionalPoint) {
  // Here bad input is no error: a null pointer, a JSON null, a wrong type and a point without y
  // all read as no point.
  const vl_json::Value values[] = {*vl_json::parse("null"), *vl_json::parse("\"x\""), *vl_json::parse(R"({"x":1})")};
  EXPECT_EQ(read_optional_point(nullptr), std::nullopt);
  for (const vl_json::Value& v : values) EXPECT_EQ(read_optional_point(&v), std::nullopt);
  const vl_json::Value pair = *vl_json::parse("[1,2]");
  EXPECT_EQ(read_optional_point(&pair), (Point{1, 2}));
}

}  // namespace
}  // namespace vl_project
