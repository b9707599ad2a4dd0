#pragma once
// Operations on JSON values that the records and their users share.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_json {

class TextReader;

const Value* object_get(const Object& o, std::string_view key);
Value* object_get(Object& o, std::string_view key);
// A new key is appended; an existing key keeps its place and takes the value. Returns the
// previous value.
std::optional<Value> object_insert(Object& o, std::string key, Value value);
// Removes `key`; the last member moves into its place (a, b, c, d without b is a, d, c).
std::optional<Value> object_remove(Object& o, std::string_view key);
Object object_clone(const Object& o);
Array value_clone(const Array& items);
Value value_clone(const Value& v);
bool value_eq(const Value& a, const Value& b);
// Copies every member of the object `source` into the object `destination`, in the source's
// order: a new key is appended, a key already there keeps its place and takes a deep copy of the
// value. Nothing happens unless both are objects; `source` is left as it was.
void object_extend(Value& destination, const Value& source);

// Every double of magnitude below 2^53 without fraction becomes the integer of that value
// (-0.0 becomes 0), at every depth.
void integral_floats_to_ints(Value& v);

// True when the dotted path ("a.0.b") leads to a value other than null. A segment applied to an
// array is a decimal index (optional leading "+", digits only).
bool path_has_value(const Value& v, std::string_view path);

// An unsigned 32-bit integer: from a value, or as the next number token of a text.
vl::Result<std::uint32_t, Error> value_as_int(const Value& v);
vl::Result<std::uint32_t, Error> parse_int(TextReader& reader);

// A value that must be an object ("a map").
vl::Result<Object, Error> value_to_object(const Value& v);

// The entries a record reader set aside, in order, as the record's kept keys.
Object collect_extra_fields(std::vector<Member> set_aside);

// An array of exactly two numbers, such as a range [start, end]; `expected` names the form in
// the invalid-type and short-array texts.
vl::Result<std::pair<double, double>, Error> value_as_number_pair(const Value& v,
                                                                  std::string_view expected = "a tuple of size 2");

}  // namespace vl_json
