/*
 * Converts between C++ values and JSON, with the Codec specialization chosen at compile time.
 * read_text runs one TextReader through Codec<T>::from_text and then requires the end of the text;
 * read_value takes a value that is already parsed, and to_value builds one. The codecs of
 * optionals and vectors call the codec of their element, so nested types need nothing of their
 * own. Nested calls share the reader and each goes on where the last one stopped. A failure ends
 * the whole read and is passed up, without a partial result.
 */
#pragma once
// Codec<T>: how one C++ type is read from a parsed value, read straight from text and written.
// Every rule about a value type (which JSON kinds it accepts, its failure texts) lives here
// once; records (record.h) and enumerations (enum_codec.h) plug in through the same interface:
//   static constexpr std::string_view expecting;          // named in invalid-type texts
//   static vl::Result<T, Error> from_value(const Value&);  // failures without position
//   static vl::Result<T, Error> from_text(TextReader&);    // failures with position
//   static Value to_value(const T&);

#include "vl_core/result.h"
#include "vl_json/datetime.h"
#include "vl_json/error.h"
#include "vl_json/object_ops.h"
#include "vl_json/text_reader.h"
#include "vl_json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl_json {

// Declared but not defined, so a type without a codec fails to compile. The second parameter
// leaves room for specializations on a whole family of types, as enum_codec.h has for
// enumerations.
template <class T, class = void>
struct Codec;

namespace detail {
template <class T>
using Read = vl::Result<T, Error>;

// `c` is the result of the peek just made, negative at the end of the text. Text that stops early
// is thus told apart from a value of the wrong kind.
inline Error eof_or_invalid_type(TextReader& r, int c, std::string_view expected) {
  return c < 0 ? r.peek_error(syntax::kEofValue) : r.peek_invalid_type(expected);
}
// Looks at the first character only, and parse_number judges the rest. "+1" and ".5" are already
// refused here.
inline bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }
}  // namespace detail

template <>
struct Codec<bool> {
  static constexpr std::string_view expecting = "a boolean";
  static detail::Read<bool> from_value(const Value& v) {
    if (v.is_bool()) return v.as_bool();
    return vl::Err(invalid_type(describe(v), expecting));
  }
  static detail::Read<bool> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (c == 't' || c == 'f') {
      // The first letter settles which word must follow, so "tru" fails as a misspelt word and not
      // as an invalid type.
      auto ok = r.parse_ident(c == 't' ? "true" : "false");
      if (!ok) return vl::Err(std::move(ok).error());
      return c == 't';
    }
    return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
  }
  static Value to_value(bool b) { return Value(b); }
};

template <>
struct Codec<double> {
  static constexpr std::string_view expecting = "f64";
  static detail::Read<double> from_value(const Value& v) {
    // Any JSON number will do, so 3 is read as 3.0.
    if (v.is_number()) return v.as_double();
    return vl::Err(invalid_type(describe(v), expecting));
  }
  static detail::Read<double> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (!detail::starts_number(c)) return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
    auto n = r.parse_number();
    if (!n) return vl::Err(std::move(n).error());
    return n->as_double();
  }
  static Value to_value(double d) { return Value(d); }
};

// Both reads go straight to the integer helpers, so what counts as a u32 is decided there.
template <>
struct Codec<std::uint32_t> {
  static constexpr std::string_view expecting = "u32";
  static detail::Read<std::uint32_t> from_value(const Value& v) { return value_as_int(v); }
  static detail::Read<std::uint32_t> from_text(TextReader& r) { return parse_int(r); }
  static Value to_value(std::uint32_t n) { return Value(n); }
};

template <>
struct Codec<std::string> {
  static constexpr std::string_view expecting = "a string";
  static detail::Read<std::string> from_value(const Value& v) {
    if (v.is_string()) return std::string(v.as_string());
    return vl::Err(invalid_type(describe(v), expecting));
  }
  static detail::Read<std::string> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    // The quote is only peeked at and left for parse_string to consume.
    if (c == '"') return r.parse_string();
    return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
  }
  static Value to_value(const std::string& s) { return Value(s); }
};

// Any JSON value, kept as it is.
template <>
struct Codec<Value> {
  static constexpr std::string_view expecting = "any valid JSON value";
  static detail::Read<Value> from_value(const Value& v) { return v; }
  static detail::Read<Value> from_text(TextReader& r) { return r.parse_value(); }
  static Value to_value(const Value& v) { return v; }
};

// An arbitrary JSON object kept verbatim.
template <>
struct Codec<Object> {
  static constexpr std::string_view expecting = "a map";
  static detail::Read<Object> from_value(const Value& v) { return value_to_object(v); }
  static detail::Read<Object> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    // With '{' established first, a successful parse_value can only hold an object, so as_object
    // below needs no check of its own.
    if (c != '{') return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
    auto v = r.parse_value();
    if (!v) return vl::Err(std::move(v).error());
    return std::move(v->as_object());
  }
  static Value to_value(const Object& o) { return Value(o); }
};

template <>
struct Codec<DateTime> {
  static constexpr std::string_view expecting = "an RFC 3339 formatted date and time string";
  static detail::Read<DateTime> from_value(const Value& v) { return value_as_datetime(v); }
  static detail::Read<DateTime> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (c != '"') return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
    auto s = r.parse_string();
    if (!s) return vl::Err(std::move(s).error());
    auto t = parse_datetime(*s);
    // parse_datetime sees only the string and knows no position in the text, so the reader adds it
    // to the failure.
    if (!t) return vl::Err(r.fix_position(std::move(t).error()));
    return t;
  }
  // The offset read is not kept: "2024-05-06T14:03:09+02:00" is written back as
  // "2024-05-06T12:03:09Z".
  static Value to_value(const DateTime& t) { return Value(format_datetime(t)); }
};

// Null (or, in a record, a missing key) is absence; anything else is read as T.
template <class T>
struct Codec<std::optional<T>> {
  // There is no `expecting` here, because a wrong kind is reported with the text of T. With T =
  // Value a null still becomes absence, never a present null.
  static detail::Read<std::optional<T>> from_value(const Value& v) {
    if (v.is_null()) return std::optional<T>();
    auto inner = Codec<T>::from_value(v);
    if (!inner) return vl::Err(std::move(inner).error());
    return std::optional<T>(std::move(*inner));
  }
  static detail::Read<std::optional<T>> from_text(TextReader& r) {
    // No other JSON value begins with 'n', so one character decides.
    if (r.peek_after_whitespace() == 'n') {
      auto ok = r.parse_ident("null");
      if (!ok) return vl::Err(std::move(ok).error());
      return std::optional<T>();
    }
    auto inner = Codec<T>::from_text(r);
    if (!inner) return vl::Err(std::move(inner).error());
    return std::optional<T>(std::move(*inner));
  }
  // Absence is written as an explicit null; this codec cannot leave a key out.
  static Value to_value(const std::optional<T>& v) { return v ? Codec<T>::to_value(*v) : Value(); }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr std::string_view expecting = "a sequence";
  static detail::Read<std::vector<T>> from_value(const Value& v) {
    if (!v.is_array()) return vl::Err(invalid_type(describe(v), expecting));
    std::vector<T> out;
    out.reserve(v.as_array().size());
    for (const Value& item : v.as_array()) {
      auto e = Codec<T>::from_value(item);
      // The first bad item ends the read, and the items before it are dropped.
      if (!e) return vl::Err(std::move(e).error());
      out.push_back(std::move(*e));
    }
    return out;
  }
  static detail::Read<std::vector<T>> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (c != '[') return vl::Err(detail::eof_or_invalid_type(r, c, expecting));
    // enter() can fail, so it comes before the bracket is consumed. It is paired with leave()
    // below, which the failure returns skip, so a reader that has failed should not be read
    // further.
    if (auto ok = r.enter(); !ok) return vl::Err(std::move(ok).error());
    r.eat();
    std::vector<T> out;
    bool first = true;
    for (;;) {
      // Asked before each element: for [1, 2] the answers are yes, yes, no. `first` lets the
      // reader treat the first element apart from those that need a comma before them.
      auto more = r.has_next_element(first);
      if (!more) return vl::Err(std::move(more).error());
      if (!*more) break;
      auto e = Codec<T>::from_text(r);
      if (!e) return vl::Err(std::move(e).error());
      out.push_back(std::move(*e));
    }
    r.leave();
    // The end of the array is checked after the loop, so `out` is returned only for a properly
    // closed array.
    if (auto ok = r.end_seq(); !ok) return vl::Err(std::move(ok).error());
    return out;
  }
  static Value to_value(const std::vector<T>& items) {
    Array out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(Codec<T>::to_value(item));
    return Value(std::move(out));
  }
};

// Reads a whole text as one T; only whitespace may follow.
template <class T>
vl::Result<T, Error> read_text(std::string_view text) {
  TextReader reader(text);
  auto v = Codec<T>::from_text(reader);
  if (!v) return v;
  // For a bool, "true x" gets through from_text and fails here.
  if (auto tail = reader.end(); !tail) return vl::Err(std::move(tail).error());
  return v;
}

// T appears only in the result, so the caller has to name it, as in read_value<double>(v).
template <class T>
vl::Result<T, Error> read_value(const Value& v) {
  return Codec<T>::from_value(v);
}

// T is deduced from the argument exactly as given: a string literal is a char array, which has no
// codec, so pass a std::string.
template <class T>
Value to_value(const T& v) {
  return Codec<T>::to_value(v);
}

}  // namespace vl_json
