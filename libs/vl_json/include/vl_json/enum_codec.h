#pragma once
// Closed enumerations stored as text. The name table is checked against the enumeration:
//
//   enum class Align : std::uint8_t { Left, Center, Right, Count };
//   template <> struct vl_json::EnumSpec<Align> {
//     static constexpr std::array<std::string_view, 3> names = {"left", "center", "right"};
//   };
//
// Any other text fails with "unknown variant `x`, expected ...", unless the EnumSpec names the
// enumerator that stands for every other text (`static constexpr Align unknown = ...;`). An
// object with one member whose value is null also names a variant ({"left": null} reads as left);
// the name is checked before the value, in a parsed value as in text.
//
// Read from text, a value of another kind fails as the package's readers expect ("expected
// value"), unless the EnumSpec asks for the invalid-type and invalid-value texts a parsed value
// gives (`static constexpr bool typed_text_errors = true;`): "invalid type: null, expected string
// or map", and "invalid value: map, expected map with a single key" for {} and a second member.
// A set whose unknown texts must survive a save is a KeptEnum (kept_enum.h).

#include "vl_json/codec.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace vl_json {

template <class E>
struct EnumSpec;

template <class E>
concept TextEnum = std::is_enum_v<E> && requires { EnumSpec<E>::names; };

template <TextEnum E>
std::string_view enum_name(E e) {
  return EnumSpec<E>::names[static_cast<std::size_t>(e)];
}

template <TextEnum E>
vl::Result<E, Error> enum_from_name(std::string_view text) {
  constexpr auto& names = EnumSpec<E>::names;
  if constexpr (requires { E::Count; }) {
    static_assert(names.size() == static_cast<std::size_t>(E::Count), "enumeration name table out of sync");
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<E>(i);
  if constexpr (requires { EnumSpec<E>::unknown; }) {
    return EnumSpec<E>::unknown;
  } else {
    return vl::Err(unknown_variant(text, names));
  }
}

// The enumerator of a variant given as its name and its content: none for a bare string, the
// member's value for an object. The name is checked first; a variant carries no content, so
// only none or null is accepted.
template <TextEnum E>
vl::Result<E, Error> enum_from_variant(std::string_view name, const Value* content) {
  auto e = enum_from_name<E>(name);
  if (!e || !content || content->is_null()) return e;
  return vl::Err(invalid_type(describe(*content), "unit"));
}

template <TextEnum E>
struct Codec<E, void> {
  static constexpr std::string_view expecting = "string or map";

  static vl::Result<E, Error> from_value(const Value& v) {
    if (v.is_string()) return enum_from_name<E>(v.as_string());
    if (!v.is_object()) return vl::Err(invalid_type(describe(v), expecting));
    const Object& o = v.as_object();
    if (o.size() != 1) return vl::Err(single_key());
    const Member& only = o.at(0);
    return enum_from_variant<E>(only.key, &only.value);
  }

  static vl::Result<E, Error> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (c == '"') return variant(r);
    if (c != '{') {
      if (typed_text_errors && c >= 0) return vl::Err(r.peek_invalid_type(expecting));
      return vl::Err(r.peek_error(c < 0 ? syntax::kEofValue : syntax::kExpectedValue));
    }
    if (auto ok = r.enter(); !ok) return vl::Err(std::move(ok).error());
    r.eat();
    if (typed_text_errors && r.peek_after_whitespace() == '}') return vl::Err(r.peek_error(single_key().message));
    auto e = variant(r);
    if (!e) return e;
    if (auto ok = r.parse_object_colon(); !ok) return vl::Err(std::move(ok).error());
    if (r.peek_after_whitespace() != 'n') return vl::Err(r.peek_invalid_type("unit"));
    if (auto ok = r.parse_ident("null"); !ok) return vl::Err(std::move(ok).error());
    r.leave();
    const int close = r.peek_after_whitespace();
    if (close == '}') {
      r.eat();
      return e;
    }
    if (typed_text_errors && close == ',') return vl::Err(r.peek_error(single_key().message));
    return vl::Err(r.error(close < 0 ? syntax::kEofObject : syntax::kExpectedValue));
  }

  static Value to_value(E e) { return Value(enum_name(e)); }

 private:
  static constexpr bool typed_text_errors = [] {
    if constexpr (requires { EnumSpec<E>::typed_text_errors; }) return EnumSpec<E>::typed_text_errors;
    return false;
  }();
  static Error single_key() { return invalid_value("map", "map with a single key"); }

  static vl::Result<E, Error> variant(TextReader& r) {
    if (r.peek_after_whitespace() != '"') return vl::Err(r.peek_invalid_type("variant identifier"));
    auto s = r.parse_string();
    if (!s) return vl::Err(std::move(s).error());
    auto e = enum_from_name<E>(*s);
    if (!e) return vl::Err(r.fix_position(std::move(e).error()));
    return e;
  }
};

}  // namespace vl_json
