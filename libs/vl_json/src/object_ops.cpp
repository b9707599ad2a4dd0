/*
 * Helpers over the JSON value model: object access, copying, number normalising, path lookup and
 * typed reads. The typed reads return either the converted value or an error worded for the type
 * expected, and they do not coerce between kinds of number except in the pair reader, which takes
 * any number as a double.
 */
#include "vl_json/object_ops.h"

#include "vl_json/text_reader.h"

#include <cmath>
#include <limits>

namespace vl_json {

const Value* object_get(const Object& o, std::string_view key) { return o.get(key); }
Value* object_get(Object& o, std::string_view key) { return o.get(key); }
std::optional<Value> object_insert(Object& o, std::string key, Value value) {
  return o.insert(std::move(key), std::move(value));
}
std::optional<Value> object_remove(Object& o, std::string_view key) { return o.remove(key); }
Object object_clone(const Object& o) { return o; }
Array value_clone(const Array& items) { return items; }
Value value_clone(const Value& v) { return v; }
bool value_eq(const Value& a, const Value& b) { return a == b; }

// Merges one level deep: a key already present keeps its position and its whole value is replaced.
// Nothing happens unless both values are objects.
void object_extend(Value& destination, const Value& source) {
  if (!destination.is_object() || !source.is_object()) return;
  Object& into = destination.as_object();
  for (const Member& m : source.as_object()) into.insert(m.key, value_clone(m.value));
}

void integral_floats_to_ints(Value& v) {
  constexpr double kTwoTo53 = 9007199254740992.0;
  switch (v.kind()) {
    case Kind::Double: {
      const double d = v.as_double();
      // Below 2^53 each whole number has its own double, so the change to an integer is exact. 3.0
      // becomes 3, 0.5 stays a double, and -0.0 takes the unsigned branch and becomes 0.
      if (std::fabs(d) < kTwoTo53 && d == std::trunc(d)) {
        v = d < 0 ? Value(static_cast<long long>(d)) : Value(static_cast<unsigned long long>(d));
      }
      break;
    }
    case Kind::Array:
      for (Value& item : v.as_array()) integral_floats_to_ints(item);
      break;
    case Kind::Object:
      for (Member& m : v.as_object()) integral_floats_to_ints(m.value);
      break;
    default:
      break;
  }
}

namespace {

// Accepts one leading plus and leading zeros, so "+07" is 7. An empty text, a lone plus or any
// other character gives no index.
std::optional<std::size_t> parse_index(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::size_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::size_t d = static_cast<std::size_t>(c - '0');
    // Tested before multiplying, because an unsigned overflow would wrap to a small index that
    // looks valid.
    if (n > (std::numeric_limits<std::size_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

}  // namespace

// Walks segments split at dots, reading each as an index in an array and as a key in an object:
// "a.0.b" is key a, element 0, key b. A key that itself contains a dot cannot be reached.
bool path_has_value(const Value& v, std::string_view path) {
  const Value* at = &v;
  for (;;) {
    const std::size_t dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    if (at->is_array()) {
      const auto index = parse_index(segment);
      if (!index || *index >= at->as_array().size()) return false;
      at = &at->as_array()[*index];
    } else if (at->is_object()) {
      at = at->as_object().get(segment);
      if (at == nullptr) return false;
    } else {
      return false;
    }
    // A path that ends on null counts as having no value.
    if (dot == std::string_view::npos) return !at->is_null();
    path.remove_prefix(dot + 1);
  }
}

// An integer outside the range, such as -1 or 4294967296, is an invalid value, while a double is
// an invalid type even when whole, such as 1.0.
vl::Result<std::uint32_t, Error> value_as_int(const Value& v) {
  constexpr std::string_view kU32 = "u32";
  if (v.is_u64()) {
    if (v.as_u64() <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(v.as_u64());
    return vl::Err(invalid_value(describe(v), kU32));
  }
  if (v.is_neg_int()) return vl::Err(invalid_value(describe(v), kU32));
  return vl::Err(invalid_type(describe(v), kU32));
}

vl::Result<std::uint32_t, Error> parse_int(TextReader& reader) {
  const int c = reader.peek_after_whitespace();
  if (c < 0) return vl::Err(reader.peek_error(syntax::kEofValue));
  // parse_number must start at a minus or a digit, so anything else is reported here first.
  if (c != '-' && (c < '0' || c > '9')) return vl::Err(reader.peek_invalid_type("u32"));
  auto number = reader.parse_number();
  if (!number) return vl::Err(std::move(number).error());
  auto n = value_as_int(*number);
  // value_as_int sees no text, so the reader supplies the position just after the number.
  if (!n) return vl::Err(reader.fix_position(std::move(n).error()));
  return n;
}

vl::Result<Object, Error> value_to_object(const Value& v) {
  if (!v.is_object()) return vl::Err(invalid_type(describe(v), "a map"));
  return v.as_object();
}

// When a key repeats, the last value wins in the first one's position.
Object collect_extra_fields(std::vector<Member> set_aside) {
  Object extra;
  extra.reserve(set_aside.size());
  for (Member& m : set_aside) extra.insert(std::move(m.key), std::move(m.value));
  return extra;
}

// Only the first two elements are type checked: [1, "a"] fails on the type of "a", but [1, 2, "a"]
// fails on its length.
vl::Result<std::pair<double, double>, Error> value_as_number_pair(const Value& v, std::string_view kPair) {
  if (!v.is_array()) return vl::Err(invalid_type(describe(v), kPair));
  const Array& items = v.as_array();
  // Elements are read in order, so a wrong element is reported before a wrong length.
  for (std::size_t i = 0; i < items.size() && i < 2; ++i)
    if (!items[i].is_number()) return vl::Err(invalid_type(describe(items[i]), "f64"));
  if (items.size() < 2) return vl::Err(invalid_length(items.size(), kPair));
  if (items.size() > 2) return vl::Err(invalid_length(items.size(), "fewer elements in array"));
  return std::pair{items[0].as_double(), items[1].as_double()};
}

}  // namespace vl_json
