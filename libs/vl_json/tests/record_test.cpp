// The record toolkit on two small records: one that drops unknown keys (and reads the array
// form), one that keeps them.
#include "vl_json/enum_codec.h"
#include "vl_json/print.h"
#include "vl_json/record.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_json {
namespace {

// The initial height of 0 differs from the 9.0 in the field list, so a result shows whether the
// reader applied the default.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

enum class Shade : std::uint8_t { Light, Dark, Count };

// Has a member for each kind of field the tests need. The initial size, count and shade differ on
// purpose of value from the reading defaults 48.0, 3 and Dark: an Item built in code starts with
// 0, 0 and Light.
struct Item {
  std::string id;
  double size = 0;
  std::uint32_t count = 0;
  std::optional<std::string> label;
  std::optional<double> weight;
  Shade shade = Shade::Light;
  std::optional<DateTime> at;
  std::vector<Box> boxes;
  // Receives the keys that no field claims, through the extra pointer in the specialization below.
  Object extra;
  friend bool operator==(const Item&, const Item&) = default;
};

}  // namespace

template <>
struct EnumSpec<Shade> {
  // Indexed by enumerator value, so the order must match Shade: Light is 0 and "light" comes
  // first.
  static constexpr std::array<std::string_view, 2> names = {"light", "dark"};
};

template <>
struct RecordSpec<Box> {
  static constexpr std::string_view name = "Box";
  // The order here is also the element order of the array form, so [1,2,3] fills x, y and width.
  // Only height may be missing, and it comes last, so a shorter array such as [1,2] fails.
  static constexpr auto fields = vl_json::Fields{required("x", &Box::x), required("y", &Box::y),
                                            required("width", &Box::width),
                                            defaulted("height", &Box::height, [] { return 9.0; })};
};

template <>
struct RecordSpec<Item> {
  static constexpr std::string_view name = "Item";
  // Naming a member here is what makes unknown keys survive a read and a write. Box has no such
  // line, and its unknown keys are dropped.
  static constexpr auto extra = &Item::extra;
  // Fields are written in this order. The modifiers decide about null and absence: count takes
  // null as its default while size refuses it, and an absent label is written as null while an
  // absent weight or at is left out.
  static constexpr auto fields = vl_json::Fields{
      required("id", &Item::id),
      defaulted("size", &Item::size, [] { return 48.0; }),
      defaulted("count", &Item::count, [] { return std::uint32_t{3}; }).null_as_default(),
      optional("label", &Item::label),
      optional("weight", &Item::weight).omitted_when_absent(),
      defaulted("shade", &Item::shade, [] { return Shade::Dark; }),
      optional("at", &Item::at).omitted_when_absent(),
      defaulted("boxes", &Item::boxes, [] { return std::vector<Box>(); }),
  };
};

namespace {

// Reads `text` both ways (parsed first, and straight from the text) and returns the two
// outcomes: the record written back compactly, or the failure text.
template <class R>
std::pair<std::string, std::string> both_ways(std::string_view text) {
  // Turns a result into one string, so a read that worked and one that failed can be compared in
  // the same way.
  auto show = [](const vl::Result<R, Error>& r) {
    return r ? print_compact(write_record(*r)) : r.error().text();
  };
  // The text must be valid JSON, since the first outcome is built from this parsed value; a syntax
  // error belongs in a test that reads from text alone.
  auto parsed = parse(text);
  EXPECT_TRUE(parsed) << text;
  return {show(read_record<R>(*parsed)), show(read_text<R>(text))};
}

TEST(Record, KeptKeysStayInOrderAfterKnownKeys) {
  // b comes before id in the input but is written after the known fields. The kept keys hold their
  // own order b, a, z, and a stays the double 2.0.
  auto [from_value, from_text] = both_ways<Item>(R"({"b":1,"id":"q","a":2.0,"z":null})");
  EXPECT_EQ(from_value, R"({"id":"q","size":48.0,"count":3,"label":null,"shade":"dark","boxes":[],"b":1,"a":2.0,"z":null})");
  EXPECT_EQ(from_text, from_value);
}

TEST(Record, AllFieldKindsRoundTrip) {
  const char* text =
      R"({"id":"a","size":2,"count":7,"label":"L","weight":0.5,"shade":"light",)"
      R"("at":"2024-05-01T14:34:56.120+02:00","boxes":[[1,2,3,4],{"x":5,"y":6,"width":7}]})";
  // The text written differs from the one read in several ways: size 2 becomes 2.0, the time
  // 14:34:56 at +02:00 becomes 12:34:56 in UTC, and the box given as an array comes back as an
  // object. The second box lacks a height and gets 9.0.
  auto [from_value, from_text] = both_ways<Item>(text);
  EXPECT_EQ(from_value,
            R"({"id":"a","size":2.0,"count":7,"label":"L","weight":0.5,"shade":"light",)"
            R"("at":"2024-05-01T12:34:56.120Z","boxes":[{"x":1.0,"y":2.0,"width":3.0,"height":4.0},)"
            R"({"x":5.0,"y":6.0,"width":7.0,"height":9.0}]})");
  EXPECT_EQ(from_text, from_value);
}

// Both routes refuse the same inputs, but not always in the same words. A parsed value knows its
// length, so five elements are "invalid length 5", while the text reader stops at the fifth
// element, column 29, with "trailing characters". An empty or non-string shade also reads
// differently, as the text reader only sees that the next byte cannot start what it expects.
TEST(Record, FailuresFromAValueAndFromText) {
  struct Case {
    const char* in;
    const char* from_value;
    const char* from_text;
  };
  // Two empty strings mean that both reads succeed: count accepts null as its default, and
  // {"dark":null} is another way to write the variant "dark".
  const Case cases[] = {
      {"[]", "invalid type: sequence, expected struct Item",
       "invalid type: sequence, expected struct Item at line 1 column 0"},
      {"null", "invalid type: null, expected struct Item", "invalid type: null, expected struct Item at line 1 column 4"},
      {"{}", "missing field `id`", "missing field `id` at line 1 column 2"},
      {R"({"id":"a","size":null})", "invalid type: null, expected f64",
       "invalid type: null, expected f64 at line 1 column 21"},
      {R"({"id":"a","count":null})", "", ""},
      {R"({"id":"a","count":-1})", "invalid value: integer `-1`, expected u32",
       "invalid value: integer `-1`, expected u32 at line 1 column 20"},
      {R"({"id":"a","count":2.0})", "invalid type: floating point `2.0`, expected u32",
       "invalid type: floating point `2.0`, expected u32 at line 1 column 21"},
      {R"({"id":true})", "invalid type: boolean `true`, expected a string",
       "invalid type: boolean `true`, expected a string at line 1 column 10"},
      {R"({"id":"a","shade":"grey"})", "unknown variant `grey`, expected `light` or `dark`",
       "unknown variant `grey`, expected `light` or `dark` at line 1 column 24"},
      {R"({"id":"a","shade":{"dark":null}})", "", ""},
      {R"({"id":"a","shade":{"dark":1}})", "invalid type: integer `1`, expected unit",
       "invalid type: integer `1`, expected unit at line 1 column 27"},
      // The name is checked before the value, from a parsed value as from text.
      {R"({"id":"a","shade":{"grey":1}})", "unknown variant `grey`, expected `light` or `dark`",
       "unknown variant `grey`, expected `light` or `dark` at line 1 column 25"},
      {R"({"id":"a","shade":{}})", "invalid value: map, expected map with a single key",
       "expected value at line 1 column 20"},
      {R"({"id":"a","shade":5})", "invalid type: integer `5`, expected string or map", "expected value at line 1 column 19"},
      {R"({"id":"a","at":5})", "invalid type: integer `5`, expected an RFC 3339 formatted date and time string",
       "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at line 1 column 16"},
      {R"({"id":"a","at":"2024-05-01T12:34:56"})", "premature end of input",
       "premature end of input at line 1 column 36"},
      {R"({"id":"a","boxes":{}})", "invalid type: map, expected a sequence",
       "invalid type: map, expected a sequence at line 1 column 18"},
      {R"({"id":"a","boxes":[[1,2]]})", "invalid length 2, expected struct Box with 4 elements",
       "invalid length 2, expected struct Box with 4 elements at line 1 column 24"},
      {R"({"id":"a","boxes":[[1,2,3,4,5]]})", "invalid length 5, expected fewer elements in array",
       "trailing characters at line 1 column 29"},
      {R"({"id":"a","boxes":[{"x":1,"y":2}]})", "missing field `width`", "missing field `width` at line 1 column 32"},
      {R"({"id":"a","boxes":[5]})", "invalid type: integer `5`, expected struct Box",
       "invalid type: integer `5`, expected struct Box at line 1 column 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto parsed = parse(c.in);
    ASSERT_TRUE(parsed);
    auto v = read_record<Item>(*parsed);
    auto t = read_text<Item>(c.in);
    // A success becomes the empty string, so a row expecting success and one expecting a failure
    // go through the same comparison.
    EXPECT_EQ(v ? "" : v.error().text(), c.from_value);
    EXPECT_EQ(t ? "" : t.error().text(), c.from_text);
  }
}

// Parsing merges repeated keys before the record sees them, so only the direct read can notice the
// second id. It does so right after that key, at column 14, before its value is read. The repeated
// x is no failure on either route, because no field claims it.
TEST(Record, DuplicateKnownKeyFailsOnlyStraightFromText) {
  const char* text = R"({"id":"a","id":"b","x":1,"x":2})";
  auto v = read_record<Item>(*parse(text));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->id, "b");  // parsing kept the later value
  auto t = read_text<Item>(text);
  EXPECT_EQ(t.error().text(), "duplicate field `id` at line 1 column 14");
  // Kept keys given twice keep their first place and take the last value.
  auto kept = read_text<Item>(R"({"x":1,"id":"a","x":2})");
  ASSERT_TRUE(kept);
  EXPECT_EQ(print_compact(Value(kept->extra)), R"({"x":2})");
}

TEST(Record, ArrayFormOfDroppingRecords) {
  struct Case {
    const char* in;
    const char* from_value;
    const char* from_text;
  };
  // The first empty column marks texts that are not valid JSON, for which only the direct read is
  // compared. Values of dropped keys still have to be well formed: the stray brace inside "other"
  // fails at column 35. After the fourth element the reader takes the comma and looks one byte
  // further, so at column 10 a 5 gives "trailing characters" and a closing bracket "trailing
  // comma".
  const Case cases[] = {
      {"[1,2,3]", R"({"x":1.0,"y":2.0,"width":3.0,"height":9.0})", R"({"x":1.0,"y":2.0,"width":3.0,"height":9.0})"},
      {"[1,2]", "invalid length 2, expected struct Box with 4 elements",
       "invalid length 2, expected struct Box with 4 elements at line 1 column 5"},
      {"[]", "invalid length 0, expected struct Box with 4 elements",
       "invalid length 0, expected struct Box with 4 elements at line 1 column 2"},
      {"[1,2,3,4,5]", "invalid length 5, expected fewer elements in array", "trailing characters at line 1 column 10"},
      {"[1,2,3,4,]", "", "trailing comma at line 1 column 10"},
      {R"({"x":1,"y":2,"width":3,"other":[1,{"a":2}]})", R"({"x":1.0,"y":2.0,"width":3.0,"height":9.0})",
       R"({"x":1.0,"y":2.0,"width":3.0,"height":9.0})"},
      {R"({"x":1,"y":2,"width":3,"other":[1,}]})", "", "expected value at line 1 column 35"},
      {"\"box\"", "invalid type: string \"box\", expected struct Box",
       "invalid type: string \"box\", expected struct Box at line 1 column 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto t = read_text<Box>(c.in);
    EXPECT_EQ(t ? print_compact(write_record(*t)) : t.error().text(), c.from_text);
    // A text that does not parse has no value to read from, so the second comparison is skipped.
    if (auto parsed = parse(c.in)) {
      auto v = read_record<Box>(*parsed);
      EXPECT_EQ(v ? print_compact(write_record(*v)) : v.error().text(), c.from_value);
    }
  }
}

// JSON has no NaN or infinity, so the writer puts something readable in their place: size gets its
// reading default 48.0, height 9.0, and the required x, which has no default, 0.0. An infinite
// weight is written as null and not left out, because the field is set. The count of 0 is finite
// and is written as it is, not as the default 3.
TEST(Record, NonFiniteDoublesAreWrittenAsTheirDefault) {
  Item item;
  item.id = "a";
  item.size = std::numeric_limits<double>::quiet_NaN();
  item.weight = std::numeric_limits<double>::infinity();
  Box box{std::numeric_limits<double>::infinity(), 1, 2, -std::numeric_limits<double>::infinity()};
  item.boxes.push_back(box);
  const Value written = write_record(item);
  EXPECT_EQ(print_compact(written),
            R"({"id":"a","size":48.0,"count":0,"label":null,"weight":null,"shade":"light",)"
            R"("boxes":[{"x":0.0,"y":1.0,"width":2.0,"height":9.0}]})");
  // ...so that what was written reads back.
  EXPECT_TRUE(read_record<Item>(written));
}

// The kept keys p and q compare equal in either order, but 2 and 2.0 are different kinds, so the
// third record differs from the first.
TEST(Record, EqualityComparesKeptKeysByKey) {
  auto a = read_text<Item>(R"({"id":"a","p":1,"q":2})");
  auto b = read_text<Item>(R"({"q":2,"id":"a","p":1})");
  auto c = read_text<Item>(R"({"q":2.0,"id":"a","p":1})");
  EXPECT_EQ(*a, *b);
  EXPECT_NE(*a, *c);
}

// Accepted spellings are wide: T, t or a space between date and time, "UtC" after a space, and an
// offset without a colon. Fraction digits past the ninth are dropped. Applying an offset can
// change the date, as 00:30 at +01:00 on 1 January becomes 23:30 on 31 December of the year
// before. A missing zone is an early end of input, not taken as UTC, and hour 24 or 29 February in
// a common year is out of range.
TEST(DateTime, ReadsOffsetsAndWritesUtc) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-05-01T14:34:56.120+02:00", "2024-05-01T12:34:56.120Z"},
      {"2024-05-01T12:34:56Z", "2024-05-01T12:34:56Z"},
      {"2024-05-01 12:34:56z", "2024-05-01T12:34:56Z"},
      {"2024-05-01t12:34:56 UtC", "2024-05-01T12:34:56Z"},
      {"2024-05-01T12:34:56.0015Z", "2024-05-01T12:34:56.001500Z"},
      {"2024-05-01T12:34:56.987654321Z", "2024-05-01T12:34:56.987654321Z"},
      {"2024-05-01T12:34:56.1234567891Z", "2024-05-01T12:34:56.123456789Z"},
      {"2024-01-01T00:30:00+01:00", "2023-12-31T23:30:00Z"},
      {"1969-12-31T23:59:59.5-0000", "1969-12-31T23:59:59.500Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2024-05-01T12:34:56", "premature end of input"},
      {"2024-05-01", "premature end of input"},
      {"2024-05-01X12:34:56Z", "input contains invalid characters"},
      {"2024-5-01T12:34:56Z", "input contains invalid characters"},
      {"2024-13-01T12:34:56Z", "input is out of range"},
      {"2023-02-29T12:34:56Z", "input is out of range"},
      {"2024-05-01T24:00:00Z", "input is out of range"},
      {"2024-05-01T12:34:56Zjunk", "trailing input"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    auto t = parse_datetime(in);
    EXPECT_EQ(t ? format_datetime(*t) : t.error().message, out);
  }
}

// The fraction is written with 0, 3, 6 or 9 digits, whichever is the shortest that loses nothing:
// 120'000'000 fits in three, while 1'500'000 is 0.0015 seconds and needs six.
TEST(DateTime, FractionDigitsFollowTheNanoseconds) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "2024-05-01T12:34:56Z"},
      {120'000'000, "2024-05-01T12:34:56.120Z"},
      {1'500'000, "2024-05-01T12:34:56.001500Z"},
      {987'654'321, "2024-05-01T12:34:56.987654321Z"},
  };
  // The seconds come from a parsed time without a fraction, so the rows below differ only in their
  // nanoseconds.
  const std::int64_t base = parse_datetime("2024-05-01T12:34:56Z")->seconds;
  for (auto [nanos, text] : cases) EXPECT_EQ(format_datetime(DateTime{base, nanos}), text);
}

}  // namespace
}  // namespace vl_json
