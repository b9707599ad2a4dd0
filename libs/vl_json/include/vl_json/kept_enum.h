#pragma once
// A closed set of texts whose unknown members survive a save: a known name reads as its
// enumerator, and any other text is kept as it was read and written back unchanged, so a value
// that a newer file uses is not lost. It is read and written as a plain string (the failure
// texts are a string's). The names come from the enumeration's EnumSpec (enum_codec.h):
//
//   vl_json::KeptEnum<Align> a = Align::Center;  // written "center"
//   vl_json::KeptEnum<Align> b = "justify";      // unknown: b.known() is none, written "justify"
//
// Sets whose unknown texts are refused use the enumeration itself (enum_codec.h).

#include "vl_json/enum_codec.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vl_json {

template <TextEnum E>
class KeptEnum {
 public:
  KeptEnum() = default;  // the empty text, which no set names
  KeptEnum(E known) : value_(known) {}
  // A known name becomes its enumerator; any other text is kept.
  KeptEnum(std::string_view text) {
    if (auto e = enum_from_name<E>(text)) value_ = *e;
    else value_ = std::string(text);
  }
  KeptEnum(const char* text) : KeptEnum(std::string_view(text)) {}

  // The enumerator, or none for a kept text.
  std::optional<E> known() const {
    if (const E* e = std::get_if<E>(&value_)) return *e;
    return std::nullopt;
  }
  // The name of the enumerator, or the kept text.
  std::string_view text() const {
    if (const E* e = std::get_if<E>(&value_)) return enum_name(*e);
    return std::get<std::string>(value_);
  }

  friend bool operator==(const KeptEnum&, const KeptEnum&) = default;
  friend bool operator==(const KeptEnum& k, E e) { return k.known() == e; }

 private:
  std::variant<std::string, E> value_;
};

template <TextEnum E>
struct Codec<KeptEnum<E>, void> {
  using Text = Codec<std::string>;
  static constexpr std::string_view expecting = Text::expecting;
  static vl::Result<KeptEnum<E>, Error> from_value(const Value& v) { return kept(Text::from_value(v)); }
  static vl::Result<KeptEnum<E>, Error> from_text(TextReader& r) { return kept(Text::from_text(r)); }
  static Value to_value(const KeptEnum<E>& k) { return Value(k.text()); }

 private:
  static vl::Result<KeptEnum<E>, Error> kept(vl::Result<std::string, Error> text) {
    if (!text) return vl::Err(std::move(text).error());
    return KeptEnum<E>(std::string_view(*text));
  }
};

}  // namespace vl_json
