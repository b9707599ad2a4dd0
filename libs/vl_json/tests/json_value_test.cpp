/*
 * Exercises the operations on values already in memory: changing, merging and searching objects,
 * comparing and cloning trees, looking up paths and converting to numbers. Inputs are mostly
 * written as JSON and parsed, and results are often read back as a compact print or a run of keys,
 * because member order is part of what is checked. Within a test the steps build on one another,
 * so moving one changes what the later lines should see. Conversion failures carry a position only
 * where the number is read directly from text.
 */
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_json {
namespace {

// Only for texts known to hold an object, as the result is used unchecked. Returning by value lets
// the object outlive the temporary parse result.
Object parse_object(std::string_view text) { return parse(text)->as_object(); }

// The keys are joined without a separator, so the order is readable only with one-letter keys such
// as "adc".
std::string keys(const Object& o) {
  std::string s;
  for (const Member& m : o) s += m.key;
  return s;
}

// Removal does not keep the order: taking b out of a, b, c, d puts d in its place and gives a, d,
// c. Taking out c, by then the last member, moves nothing. An unknown key returns nullopt and
// leaves the object as it was.
TEST(JsonObject, RemoveMovesTheLastMemberIntoThePlace) {
  Object o = parse_object(R"({"a":1,"b":2,"c":3,"d":4})");
  EXPECT_EQ(object_remove(o, "b"), Value(2));
  EXPECT_EQ(keys(o), "adc");
  EXPECT_EQ(object_remove(o, "c"), Value(3));
  EXPECT_EQ(keys(o), "ad");
  EXPECT_EQ(object_remove(o, "zz"), std::nullopt);
  EXPECT_EQ(keys(o), "ad");
  EXPECT_EQ(*object_get(o, "d"), Value(4));
}

// The return value tells the two cases apart: the old value when a key was replaced, nullopt when
// it was appended.
TEST(JsonObject, InsertReplacesInPlaceOrAppends) {
  Object o = parse_object(R"({"a":1,"b":2})");
  EXPECT_EQ(object_insert(o, "a", Value("x")), Value(1));
  EXPECT_EQ(object_insert(o, "c", Value(3)), std::nullopt);
  EXPECT_EQ(print_compact(Value(o)), R"({"a":"x","b":2,"c":3})");
}

// Lookup has to follow members that were moved by earlier removals, not just those still in their
// first place.
TEST(JsonObject, LargeObjectsKeepLookupThroughRemovalsAndGrowth) {
  Object o;
  for (int i = 0; i < 100; ++i) object_insert(o, "k" + std::to_string(i), Value(i));
  ASSERT_TRUE(object_remove(o, "k0"));
  EXPECT_EQ(o.at(0).key, "k99");  // the last member moved into the removed place
  // This takes out k3, k6 and so on to k99, which is 33 keys and includes the one that moved to
  // place 0. With k0 gone too, 66 of the 100 remain.
  for (int i = 3; i < 100; i += 3) ASSERT_TRUE(object_remove(o, "k" + std::to_string(i)));
  for (int i = 0; i < 100; ++i) {
    const Value* v = object_get(o, "k" + std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_EQ(v, nullptr) << i;
    } else {
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(*v, Value(i));
    }
  }
}

// An integer and a double differ even when numerically equal, so 1 is not 1.0. Array order counts,
// unlike member order, and an object with one more member is not equal to its subset.
TEST(JsonValue, EqualityIsKindSensitiveAndIgnoresMemberOrder) {
  EXPECT_TRUE(value_eq(*parse(R"({"a":1,"b":2})"), *parse(R"({"b":2,"a":1})")));
  EXPECT_FALSE(value_eq(*parse("[1,2]"), *parse("[2,1]")));
  EXPECT_FALSE(value_eq(*parse("1"), *parse("1.0")));
  EXPECT_FALSE(value_eq(*parse("-1"), *parse("-1.0")));
  EXPECT_TRUE(value_eq(*parse("0"), *parse("0")));
  EXPECT_TRUE(value_eq(*parse("0.0"), *parse("-0.0")));  // doubles compare numerically
  EXPECT_FALSE(value_eq(*parse(R"({"a":1})"), *parse(R"({"a":1,"b":2})")));
  EXPECT_FALSE(value_eq(*parse("null"), *parse("false")));
}

TEST(JsonValue, ClonesShareNothing) {
  Value original = *parse(R"({"a":{"b":[1,2.0,"x"]},"c":2})");
  Value copy = value_clone(original);
  // The change is made in the innermost array because a copy that shared nested containers would
  // show it in the original too.
  copy.as_object().get("a")->as_object().get("b")->as_array().push_back(Value(3));
  EXPECT_EQ(print_compact(original), R"({"a":{"b":[1,2.0,"x"]},"c":2})");
  Object o = object_clone(original.as_object());
  EXPECT_EQ(keys(o), "ac");
  // Cloning keeps the number kind: 2.0 is still a double, not an integer 2.
  EXPECT_TRUE(o.get("a")->as_object().get("b")->as_array()[1].is_double());
}

// The merge is one level deep. A known key has its whole value replaced, so b ends as {"y":2} and
// the old "x" is gone, while b keeps its second place.
TEST(JsonObject, ExtendAppendsNewKeysAndReplacesKnownOnesInPlace) {
  Value into = *parse(R"({"a":1,"b":{"x":1}})");
  const Value group = *parse(R"({"c":[1],"b":{"y":2},"d":null})");
  object_extend(into, group);
  EXPECT_EQ(print_compact(into), R"({"a":1,"b":{"y":2},"c":[1],"d":null})");
  into.as_object().get("c")->as_array().emplace_back(2);  // the copy is the destination's own
  EXPECT_EQ(print_compact(group), R"({"c":[1],"b":{"y":2},"d":null})");

  Value second = Object{};
  object_extend(second, group);  // the same group merges into a further object
  EXPECT_EQ(print_compact(second), print_compact(group));

  // If either side is not an object, the call changes nothing: the array stays [] and merging 3
  // into an object leaves it as it was.
  Value not_object = Value(Array{});
  object_extend(not_object, group);
  object_extend(into, Value(3));
  EXPECT_EQ(print_compact(not_object), "[]");
  EXPECT_EQ(print_compact(into), R"({"a":1,"b":{"y":2},"c":[1,2],"d":null})");
}

// Dots split the path, and a step into an array must be an index within its length. "+1" is taken
// as 1, while "-1", a word or a number too large for an index simply finds nothing. A null at the
// end counts as no value, but 0 counts as one, so a.b.0 is false and a.b.1.c is true.
TEST(JsonValue, PathHasValue) {
  const Value v = *parse(R"({"a":{"b":[null,{"c":0}]},"n":null,"s":"x"})");
  const std::pair<const char*, bool> cases[] = {
      {"a", true},       {"a.b", true},    {"a.b.0", false}, {"a.b.1.c", true}, {"a.b.+1.c", true},
      {"a.b.2", false},  {"a.b.-1", false}, {"a.b.x", false}, {"n", false},     {"s.0", false},
      {"missing", false}, {"a.b.99999999999999999999999", false},
  };
  for (auto [path, expected] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path_has_value(v, path), expected);
  }
}

// An integer outside 0 to 4294967295 is an invalid value, whereas any other kind is an invalid
// type. That includes 2.0, which is refused although it is whole.
TEST(JsonValue, U32Readers) {
  EXPECT_EQ(*value_as_int(Value(4294967295ULL)), 4294967295u);
  EXPECT_EQ(value_as_int(Value(4294967296ULL)).error().message,
            "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(value_as_int(Value(-1)).error().message, "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(value_as_int(Value(2.0)).error().message, "invalid type: floating point `2.0`, expected u32");
  EXPECT_EQ(value_as_int(Value("7")).error().message, "invalid type: string \"7\", expected u32");

  // Read from text, the same failures gain the position where the value ends, such as column 10
  // for the ten digits of 4294967296. Leading blanks are skipped.
  const std::pair<const char*, const char*> text_cases[] = {
      {" 42", "42"},
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {"1.0", "invalid type: floating point `1.0`, expected u32 at line 1 column 3"},
      {"\"a\"", "invalid type: string \"a\", expected u32 at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (auto [text, expected] : text_cases) {
    SCOPED_TRACE(text);
    TextReader reader(text);
    auto n = parse_int(reader);
    EXPECT_EQ(n ? std::to_string(*n) : n.error().text(), expected);
  }
}

TEST(JsonValue, NumberPairsAndObjects) {
  // Integers are accepted where a double is wanted. The extra parentheses around the pair keep the
  // macro from splitting its arguments at the commas inside.
  EXPECT_EQ(*value_as_number_pair(*parse("[1, 2.5]")), (std::pair<double, double>{1, 2.5}));
  // Too few and too many elements give different messages, so both lengths around 2 are tried.
  EXPECT_EQ(value_as_number_pair(*parse("[1]")).error().message, "invalid length 1, expected a tuple of size 2");
  EXPECT_EQ(value_as_number_pair(*parse("[1,2,3]")).error().message,
            "invalid length 3, expected fewer elements in array");
  EXPECT_EQ(value_as_number_pair(*parse("[1,\"x\"]")).error().message,
            "invalid type: string \"x\", expected f64");
  EXPECT_EQ(value_as_number_pair(*parse("{}")).error().message, "invalid type: map, expected a tuple of size 2");
  EXPECT_EQ(value_to_object(*parse("null")).error().message, "invalid type: null, expected a map");
}

}  // namespace
}  // namespace vl_json
