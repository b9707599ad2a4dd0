#pragma once
// Field writers for records written by hand rather than from a record table. Each inserts with
// object_insert, so the key is present even when its value is null.

#include "vl_json/codec.h"

#include <optional>
#include <string>
#include <string_view>

namespace vl_json {

template <class T>
void write_field(Object& o, std::string_view key, const T& value) {
  o.insert(std::string(key), Codec<T>::to_value(value));
}

inline void write_string_field(Object& o, std::string_view key, const std::string& v) { write_field(o, key, v); }
inline void write_opt_string_field(Object& o, std::string_view key, const std::optional<std::string>& v) {
  write_field(o, key, v);
}
inline void write_bool_field(Object& o, std::string_view key, bool v) { write_field(o, key, v); }
// NaN and infinities are written as null.
inline void write_f64_field(Object& o, std::string_view key, double v) { write_field(o, key, v); }
inline void write_opt_f64_field(Object& o, std::string_view key, const std::optional<double>& v) {
  write_field(o, key, v);
}
inline void write_u64_field(Object& o, std::string_view key, std::uint32_t v) { write_field(o, key, v); }
inline void write_datetime_field(Object& o, std::string_view key, const DateTime& v) { write_field(o, key, v); }
inline void write_object_field(Object& o, std::string_view key, const Object& v) { write_field(o, key, v); }
inline void write_opt_value_field(Object& o, std::string_view key, const std::optional<Value>& v) {
  write_field(o, key, v);
}
inline Value map_serialize_value(const Value& v) { return v; }
// The kept keys, in order, after the known ones; a kept key equal to a written one replaces it
// in its place.
inline void write_extra_fields(Object& o, const Object& extra) {
  for (const Member& m : extra) o.insert(m.key, map_serialize_value(m.value));
}

}  // namespace vl_json
