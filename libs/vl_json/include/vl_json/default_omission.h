#pragma once
// Records with fields that are written only when they differ from their default ("hidden" only
// when true, "cornerRatio" only when not 0). The record names those keys in its table
//
//   static constexpr std::array<std::string_view, 2> written_unless_default = {"hidden", "muted"};
//
// and takes the codec below in place of the plain record codec:
//
//   template <> struct Codec<Track> : RecordCodecOmittingDefaults<Track> {};
//
// Reading is unchanged. A field whose value compares equal to its default is left out; so is a
// double that is not finite, which the record writer would otherwise write as its default.

#include "vl_json/record.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace vl_json {

template <class R>
concept OmitsDefaults = Record<R> && requires { RecordSpec<R>::written_unless_default; };

namespace detail {

template <OmitsDefaults R>
bool written_unless_default(std::string_view key) {
  const auto& keys = RecordSpec<R>::written_unless_default;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Whether the field `key` of `r` holds its default (or a value written as it).
template <OmitsDefaults R>
bool holds_default(const R& r, std::string_view key) {
  bool result = false;
  find_field<R>([&](auto, const auto& f) {
    if (f.key != key) return false;
    using M = typename std::remove_cvref_t<decltype(f)>::member_type;
    const M& m = r.*f.member;
    if constexpr (std::is_same_v<M, double>) {
      result = !std::isfinite(m) || m == f.default_value();
    } else {
      result = m == f.default_value();
    }
    return true;
  });
  return result;
}

}  // namespace detail

template <OmitsDefaults R>
Value write_record_omitting_defaults(const R& r) {
  Value written = write_record(r);
  Object kept;
  kept.reserve(written.as_object().size());
  for (Member& m : written.as_object()) {
    if (detail::written_unless_default<R>(m.key) && detail::holds_default(r, m.key)) continue;
    kept.insert(std::move(m.key), std::move(m.value));
  }
  return Value(std::move(kept));
}

template <OmitsDefaults R>
struct RecordCodecOmittingDefaults {
  static inline const std::string expecting = record_display_name<R>();
  static vl::Result<R, Error> from_value(const Value& v) { return read_record<R>(v); }
  static vl::Result<R, Error> from_text(TextReader& r) { return read_record_text<R>(r); }
  static Value to_value(const R& r) { return write_record_omitting_defaults(r); }
};

}  // namespace vl_json
