#pragma once
// A fixed number of values written as an array, such as a colour wheel's four numbers. The
// expectation named in failures is "an array of length N".

#include "vl_json/codec.h"

#include <array>
#include <string>

namespace vl_json {

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static inline const std::string expecting = "an array of length " + std::to_string(N);

  static vl::Result<std::array<T, N>, Error> from_value(const Value& v) {
    if (!v.is_array()) return vl::Err(invalid_type(describe(v), expecting));
    const Array& items = v.as_array();
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      if (i >= items.size()) return vl::Err(invalid_length(i, expecting));
      auto e = Codec<T>::from_value(items[i]);
      if (!e) return vl::Err(std::move(e).error());
      out[i] = std::move(*e);
    }
    if (items.size() > N) return vl::Err(invalid_length(items.size(), "fewer elements in array"));
    return out;
  }

  static vl::Result<std::array<T, N>, Error> from_text(TextReader& r) {
    const int c = r.peek_after_whitespace();
    if (c != '[') return vl::Err(c < 0 ? r.peek_error(syntax::kEofValue) : r.peek_invalid_type(expecting));
    if (auto ok = r.enter(); !ok) return vl::Err(std::move(ok).error());
    r.eat();
    std::array<T, N> out{};
    bool first = true;
    std::optional<Error> failure;
    for (std::size_t i = 0; i < N && !failure; ++i) {
      auto more = r.has_next_element(first);
      if (!more) return vl::Err(std::move(more).error());
      if (!*more) {
        failure = invalid_length(i, expecting);
        break;
      }
      auto e = Codec<T>::from_text(r);
      if (!e) return vl::Err(std::move(e).error());
      out[i] = std::move(*e);
    }
    r.leave();
    auto close = r.end_seq();
    if (failure) return vl::Err(r.fix_position(std::move(*failure)));
    if (!close) return vl::Err(std::move(close).error());
    return out;
  }

  static Value to_value(const std::array<T, N>& items) {
    Array out;
    out.reserve(N);
    for (const T& item : items) out.push_back(Codec<T>::to_value(item));
    return Value(std::move(out));
  }
};

// Reading straight from text through a parsed value, for codecs whose rules are stated over
// values (tagged records): the failure is placed after the value.
template <class C>
auto from_text_through_value(TextReader& r) -> decltype(C::from_value(std::declval<const Value&>())) {
  auto v = r.parse_value();
  if (!v) return vl::Err(std::move(v).error());
  auto out = C::from_value(*v);
  if (!out) return vl::Err(r.fix_position(std::move(out).error()));
  return out;
}

}  // namespace vl_json
