/*
 * Pins down how the envelope reader and writer treat JSON text: which shapes are accepted, the
 * exact failure texts with their positions, the nesting limit and the printed layout. The accepted
 * and failing cases run as tables through outcome, which flattens a result or an error into one
 * string to compare. Size, a small record described by its RecordSpec, repeats part of the checks
 * for a document typed as a struct.
 */
#include "vl_json/envelope.h"

#include "vl_json/object_ops.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace vl_json {
namespace {

std::string outcome(std::string_view bytes) {
  auto e = read_envelope(bytes);
  if (!e) return e.error().text();
  return print_compact(e->json) + (e->meta ? " meta v" + std::to_string(e->meta->v) + " " +
                                                       print_compact(Value(e->meta->values))
                                                 : " no meta");
}

TEST(Envelope, AcceptedForms) {
  // A null meta equals an absent one, while an empty meta counts as present and gets v 1. The
  // array form takes the same two parts by position, unknown fields are skipped, and a repeated
  // key inside the document keeps its last value.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"json":{"a":1}})", R"({"a":1} no meta)"},
      {R"({"json":{"a":1},"meta":null})", R"({"a":1} no meta)"},
      {R"({"json":{"a":1},"meta":{}})", R"({"a":1} meta v1 {})"},
      {R"({"meta":{"v":7},"json":2})", "2 meta v7 {}"},
      {R"({"json":1,"meta":{"values":{"createdAt":["Date"]},"referentialEqualities":{"x":[1]}},"other":[{}]})",
       R"(1 meta v1 {"createdAt":["Date"]})"},
      {R"([{"a":1}])", R"({"a":1} no meta)"},
      {R"([{"a":1},null])", R"({"a":1} no meta)"},
      {R"([3,[{"x":["Date"]}]])", R"(3 meta v1 {"x":["Date"]})"},
      {R"([3,[{},2]])", "3 meta v2 {}"},
      {R"({"json":{"a":1,"b":2,"a":3}})", R"({"a":3,"b":2} no meta)"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(outcome(in), out);
  }
}

TEST(Envelope, FailureTexts) {
  // Columns count the bytes up to the failure. In the repeated json case the ten bytes through the
  // comma and the six of the second key give 16. An unknown field still has to parse: the open
  // bracket after x leads to the failure at column 36.
  const std::pair<const char*, const char*> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"\xEF\xBB\xBF{\"json\":1}", "expected value at line 1 column 1"},
      {"5", "invalid type: integer `5`, expected struct Envelope at line 1 column 1"},
      {"null", "invalid type: null, expected struct Envelope at line 1 column 4"},
      {"\"x\"", "invalid type: string \"x\", expected struct Envelope at line 1 column 3"},
      {"{}", "missing field `json` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct Envelope with 2 elements at line 1 column 2"},
      {"[1,null,3]", "trailing characters at line 1 column 9"},
      {"[1,null,]", "trailing comma at line 1 column 9"},
      {R"({"json":1,"json":2})", "duplicate field `json` at line 1 column 16"},
      {R"({"json":1,"meta":null,"meta":null})", "duplicate field `meta` at line 1 column 28"},
      {R"({"json":1} x)", "trailing characters at line 1 column 12"},
      {R"({"json":1,"meta":5})", "invalid type: integer `5`, expected struct Meta at line 1 column 18"},
      {R"({"json":1,"meta":{"values":3}})", "invalid type: integer `3`, expected a map at line 1 column 28"},
      {R"({"json":1,"meta":{"v":-1}})", "invalid value: integer `-1`, expected u32 at line 1 column 24"},
      {R"({"json":1,"meta":{"v":1.5}})", "invalid type: floating point `1.5`, expected u32 at line 1 column 25"},
      {R"({"json":1,"meta":{"v":1,"v":1}})", "duplicate field `v` at line 1 column 27"},
      {R"({"json":1,"meta":{"values":{},"x":[}})", "expected value at line 1 column 36"},
      {"{\"json\":\n  {\"a\": [1,\n 2,]}}", "trailing comma at line 3 column 4"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(outcome(in), out);
  }
}

TEST(Envelope, NestingCountsTheEnvelopeAsTheFirstLevel) {
  auto nested = [](int levels) {
    return "{\"json\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  EXPECT_TRUE(read_envelope(nested(126)));
  // The object takes one level and the arrays 127, so the 128th is refused. Eight bytes come
  // before the first bracket, which puts the last opening one at column 135.
  EXPECT_EQ(read_envelope(nested(127)).error().text(), "recursion limit exceeded at line 1 column 135");
}

// A record as the document: read straight from the text, with the same failure texts as the
// value tree and positions inside the document.
struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace

// Sits outside the unnamed namespace, closed just above and reopened below, because a
// specialization must be declared in a namespace that encloses its template.
template <>
struct RecordSpec<Size> {
  static constexpr std::string_view name = "Size";
  static constexpr auto fields = vl_json::Fields{required("width", &Size::width), required("height", &Size::height)};
};

namespace {

TEST(Envelope, ReadsARecordDocumentStraightFromText) {
  auto e = read_envelope<Size>(R"({"json":{"width":4,"height":3},"meta":{"v":2}})");
  ASSERT_TRUE(e);
  // A meta without values reads as one with an empty object.
  EXPECT_EQ(*e, (Envelope<Size>{Size{4, 3}, EnvelopeMeta{Object(), 2}}));

  // The missing height is reported at the record's own closing brace, byte 19, not at the end of
  // the text.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "invalid type: integer `5`, expected struct Envelope at line 1 column 1"},
      {"{}", "missing field `json` at line 1 column 2"},
      {R"({"json":{"width":4}})", "missing field `height` at line 1 column 19"},
      {R"({"json":{"width":4,"width":5,"height":3}})", "duplicate field `width` at line 1 column 26"},
      {R"({"json":{"width":"4","height":3}})", "invalid type: string \"4\", expected u32 at line 1 column 20"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    auto failed = read_envelope<Size>(in);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), out);
  }
}

TEST(Envelope, WritesValueDocumentsWithAndWithoutMeta) {
  const Value doc(Object{{"a", 1}});
  // An absent meta leaves its key out rather than writing null.
  EXPECT_EQ(write_envelope({value_clone(doc), std::nullopt}), "{\n  \"json\": {\n    \"a\": 1\n  }\n}");
  // v is written even when it is 1, the value a reader fills in by itself.
  EXPECT_EQ(write_envelope({value_clone(doc), EnvelopeMeta{Object{{"a", Array{"Date"}}}, 1}}),
            "{\n  \"json\": {\n    \"a\": 1\n  },\n  \"meta\": {\n    \"values\": {\n      \"a\": [\n"
            "        \"Date\"\n      ]\n    },\n    \"v\": 1\n  }\n}");
  // Reads the written text back, so both directions are held to one format.
  auto back = read_envelope(write_envelope({value_clone(doc), EnvelopeMeta{Object(), 3}}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->meta, (EnvelopeMeta{Object(), 3}));
}

}  // namespace
}  // namespace vl_json
