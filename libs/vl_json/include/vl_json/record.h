#pragma once
// Declarative records: one table per record type drives reading from a parsed value, reading
// straight from text and writing, so the three cannot drift apart.
//
//   struct Rect { double x = 0, y = 0, width = 0, height = 0; ... };
//   template <> struct vl_json::RecordSpec<Rect> {
//     static constexpr std::string_view name = "Rect";
//     static constexpr auto fields = vl_json::Fields{vl_json::required("x", &Rect::x), ...};
//   };
//
// A record with `static constexpr auto extra = &R::extra;` keeps the keys it does not know in
// that object (in file order, written back after the known keys) and is read only from an
// object. Any other record drops unknown keys and also reads from an array of its field values
// in declaration order (the array form).
//
// Field presence:
//   required(key, &R::m)                  missing key fails with "missing field `key`"
//   defaulted(key, &R::m, [] { ... })     missing key takes the default; null still fails
//   optional(key, &R::opt)                std::optional member: missing or null is absent
// Modifiers: .omitted_when_absent() (optional: leave the key out rather than write null),
//            .null_as_default() (null reads as the default).
// A field may name its own codec: required<MyCodec>("key", &R::m).
//
// Writing has two forms (WriteForm): the package's, for files (absent optionals marked
// .omitted_when_absent() left out, a non-finite number replaced by its default so the file reads
// back), and the in-memory form of a configuration rewritten for a preset (every absent optional
// written as null, a non-finite number as null). A record whose own form leaves absent optionals
// out in both (`static constexpr bool omits_absent_always = true;`) keeps doing so.

#include "vl_core/log.h"
#include "vl_json/codec.h"
#include "vl_json/fields.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace vl_json {

template <class R>
struct RecordSpec;

enum class Presence : std::uint8_t { Required, Defaulted, Optional };

template <class R, class M, class C>
struct Field {
  using record_type = R;
  using member_type = M;
  using codec = C;

  std::string_view key;
  M R::*member;
  Presence presence = Presence::Required;
  M (*make_default)() = nullptr;
  bool omit_when_absent = false;
  bool null_is_default = false;

  constexpr Field omitted_when_absent() const {
    Field f = *this;
    f.omit_when_absent = true;
    return f;
  }
  constexpr Field null_as_default() const {
    Field f = *this;
    f.null_is_default = true;
    return f;
  }
  M default_value() const { return make_default ? make_default() : M{}; }
};

namespace detail {
template <class C, class M>
using CodecFor = std::conditional_t<std::is_void_v<C>, Codec<M>, C>;
}  // namespace detail

template <class C = void, class R, class M>
constexpr auto required(std::string_view key, M R::*member) {
  return Field<R, M, detail::CodecFor<C, M>>{key, member, Presence::Required};
}

template <class C = void, class R, class M>
constexpr auto defaulted(std::string_view key, M R::*member, std::type_identity_t<M (*)()> make_default) {
  return Field<R, M, detail::CodecFor<C, M>>{key, member, Presence::Defaulted, make_default};
}

template <class C = void, class R, class M>
constexpr auto optional(std::string_view key, std::optional<M> R::*member) {
  return Field<R, std::optional<M>, detail::CodecFor<C, std::optional<M>>>{key, member, Presence::Optional};
}

template <class R>
concept Record = requires { RecordSpec<R>::fields; RecordSpec<R>::name; };

template <class R>
concept KeepsUnknownKeys = Record<R> && requires { RecordSpec<R>::extra; };

template <class R>
concept OmitsAbsentAlways = Record<R> && requires { requires RecordSpec<R>::omits_absent_always; };

enum class WriteForm : std::uint8_t { Package, Memory };

namespace detail {
inline WriteForm& current_write_form() {
  thread_local WriteForm form = WriteForm::Package;
  return form;
}
}  // namespace detail

// Every write_record on this thread, nested records included, uses `form` while this lives.
class ScopedWriteForm {
 public:
  explicit ScopedWriteForm(WriteForm form) : saved_(detail::current_write_form()) { detail::current_write_form() = form; }
  ~ScopedWriteForm() { detail::current_write_form() = saved_; }
  ScopedWriteForm(const ScopedWriteForm&) = delete;
  ScopedWriteForm& operator=(const ScopedWriteForm&) = delete;

 private:
  WriteForm saved_;
};

template <Record R>
inline constexpr std::size_t field_count = std::remove_cvref_t<decltype(RecordSpec<R>::fields)>::size;

// "struct Rect", and for the array form "struct Rect with 4 elements".
template <Record R>
std::string record_display_name() {
  return "struct " + std::string(RecordSpec<R>::name);
}
template <Record R>
std::string record_array_display_name() {
  const std::size_t n = field_count<R>;
  return record_display_name<R>() + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

namespace detail {

// Calls f(index, field) for each field in declaration order until f returns true.
template <Record R, class F>
constexpr bool find_field(F&& f) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (f(std::integral_constant<std::size_t, I>{}, field_at<I>(RecordSpec<R>::fields)) || ...);
  }(std::make_index_sequence<field_count<R>>{});
}

template <Record R, class F>
constexpr void each_field(F&& f) {
  find_field<R>([&](auto index, const auto& field) {
    f(index, field);
    return false;
  });
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// After the members: a missing required field fails (the first in declaration order), a
// defaulted one takes its default, an optional one stays absent.
template <Record R>
vl::Result<void, Error> settle_missing(R& r, const std::array<bool, field_count<R>>& seen) {
  std::optional<Error> missing;
  find_field<R>([&](auto index, const auto& f) {
    if (seen[index]) return false;
    if (f.presence == Presence::Required) {
      missing = missing_field(f.key);
      return true;
    }
    if (f.presence == Presence::Defaulted) r.*f.member = f.default_value();
    return false;
  });
  if (missing) return vl::Err(std::move(*missing));
  return {};
}

template <class FieldT>
vl::Result<void, Error> read_member_value(typename FieldT::record_type& r, const FieldT& f, const Value& v) {
  if (f.null_is_default && v.is_null()) {
    r.*f.member = f.default_value();
    return {};
  }
  auto m = FieldT::codec::from_value(v);
  if (!m) return vl::Err(std::move(m).error());
  r.*f.member = std::move(*m);
  return {};
}

template <class FieldT>
vl::Result<void, Error> read_member_text(typename FieldT::record_type& r, const FieldT& f, TextReader& rd) {
  if (f.null_is_default && rd.peek_after_whitespace() == 'n') {
    if (auto ok = rd.parse_ident("null"); !ok) return ok;
    r.*f.member = f.default_value();
    return {};
  }
  auto m = FieldT::codec::from_text(rd);
  if (!m) return vl::Err(std::move(m).error());
  r.*f.member = std::move(*m);
  return {};
}

template <Record R>
vl::Result<R, Error> read_object(const Object& o) {
  R r{};
  std::array<bool, field_count<R>> seen{};
  for (const Member& m : o) {
    vl::Result<void, Error> status;
    const bool known = find_field<R>([&](auto index, const auto& f) {
      if (m.key != f.key) return false;
      seen[index] = true;
      status = read_member_value(r, f, m.value);
      return true;
    });
    if (!status) return vl::Err(std::move(status).error());
    if constexpr (KeepsUnknownKeys<R>) {
      if (!known) (r.*RecordSpec<R>::extra).insert(m.key, m.value);
    }
  }
  if (auto ok = settle_missing(r, seen); !ok) return vl::Err(std::move(ok).error());
  return r;
}

template <Record R>
vl::Result<R, Error> read_array(const Array& items) {
  R r{};
  std::array<bool, field_count<R>> seen{};
  std::optional<Error> failure;
  find_field<R>([&](auto index, const auto& f) {
    if (index >= items.size()) return false;
    seen[index] = true;
    if (auto ok = read_member_value(r, f, items[index]); !ok) {
      failure = std::move(ok).error();
      return true;
    }
    return false;
  });
  if (failure) return vl::Err(std::move(*failure));
  // A missing element of a required field names that field's position, as the text reader
  // does: a defaulted field before it may be left off too, so this is not always the length.
  std::optional<Error> short_array;
  find_field<R>([&](auto index, const auto& f) {
    if (seen[index]) return false;
    if (f.presence == Presence::Required) {
      short_array = invalid_length(index, record_array_display_name<R>());
      return true;
    }
    if (f.presence == Presence::Defaulted) r.*f.member = f.default_value();
    return false;
  });
  if (short_array) return vl::Err(std::move(*short_array));
  if (items.size() > field_count<R>) return vl::Err(invalid_length(items.size(), "fewer elements in array"));
  return r;
}

template <Record R>
vl::Result<R, Error> visit_map_text(TextReader& rd) {
  R r{};
  std::array<bool, field_count<R>> seen{};
  bool first = true;
  for (;;) {
    auto more = rd.has_next_key(first);
    if (!more) return vl::Err(std::move(more).error());
    if (!*more) break;
    auto key = rd.parse_string();
    if (!key) return vl::Err(std::move(key).error());
    vl::Result<void, Error> status;
    const bool known = find_field<R>([&](auto index, const auto& f) {
      if (*key != f.key) return false;
      if (seen[index]) {
        status = vl::Err(duplicate_field(f.key));  // before the value is read
        return true;
      }
      seen[index] = true;
      status = rd.parse_object_colon();
      if (status) status = read_member_text(r, f, rd);
      return true;
    });
    if (!known) {
      status = rd.parse_object_colon();
      if (status) {
        if constexpr (KeepsUnknownKeys<R>) {
          auto v = rd.parse_value();
          if (v) {
            (r.*RecordSpec<R>::extra).insert(std::move(*key), std::move(*v));
          } else {
            status = vl::Err(std::move(v).error());
          }
        } else {
          status = rd.skip_value();
        }
      }
    }
    if (!status) return vl::Err(std::move(status).error());
  }
  if (auto ok = settle_missing(r, seen); !ok) return vl::Err(std::move(ok).error());
  return r;
}

template <Record R>
vl::Result<R, Error> visit_seq_text(TextReader& rd) {
  R r{};
  bool first = true;
  std::optional<Error> failure;
  find_field<R>([&](auto index, const auto& f) {
    auto more = rd.has_next_element(first);
    if (!more) {
      failure = std::move(more).error();
      return true;
    }
    if (!*more) {
      if (f.presence == Presence::Required) {
        failure = invalid_length(index, record_array_display_name<R>());
        return true;
      }
      if (f.presence == Presence::Defaulted) r.*f.member = f.default_value();
      return false;
    }
    if (auto ok = read_member_text(r, f, rd); !ok) {
      failure = std::move(ok).error();
      return true;
    }
    return false;
  });
  if (failure) return vl::Err(std::move(*failure));
  return r;
}

}  // namespace detail

// True when `key` is one of R's own keys. Kept keys taken over from another record drop these:
// written after R's members, they would replace them.
template <Record R>
bool names_key(std::string_view key) {
  return detail::find_field<R>([&](auto, const auto& f) { return f.key == key; });
}

// Calls f(field) for each of R's fields in declaration order.
template <Record R, class F>
constexpr void for_each_field(F&& f) {
  detail::each_field<R>([&](auto, const auto& field) { f(field); });
}

// A record from the members of an object already known to be one.
template <Record R>
vl::Result<R, Error> read_record(const Object& members) {
  return detail::read_object<R>(members);
}

template <Record R>
vl::Result<R, Error> read_record(const Value& v) {
  if (v.is_object()) return detail::read_object<R>(v.as_object());
  if constexpr (!KeepsUnknownKeys<R>) {
    if (v.is_array()) return detail::read_array<R>(v.as_array());
  }
  return vl::Err(invalid_type(describe(v), record_display_name<R>()));
}

// Reads one record at the reader's position. A failure that carries no position of its own
// (a missing field, a short array) is placed after the record's closing bracket.
template <Record R>
vl::Result<R, Error> read_record_text(TextReader& rd) {
  const int c = rd.peek_after_whitespace();
  if (c < 0) return vl::Err(rd.peek_error(syntax::kEofValue));
  const bool as_array = c == '[' && !KeepsUnknownKeys<R>;
  if (c != '{' && !as_array) return vl::Err(rd.peek_invalid_type(record_display_name<R>()));
  if (auto ok = rd.enter(); !ok) return vl::Err(std::move(ok).error());
  rd.eat();
  auto r = as_array ? detail::visit_seq_text<R>(rd) : detail::visit_map_text<R>(rd);
  rd.leave();
  auto close = as_array ? rd.end_seq() : rd.end_map();
  if (!r) return vl::Err(rd.fix_position(std::move(r).error()));
  if (!close) return vl::Err(std::move(close).error());
  return r;
}

template <Record R>
Value write_record(const R& r) {
  Object o;
  o.reserve(field_count<R>);
  const bool in_memory = detail::current_write_form() == WriteForm::Memory;
  detail::each_field<R>([&](auto, const auto& f) {
    using M = typename std::remove_cvref_t<decltype(f)>::member_type;
    using C = typename std::remove_cvref_t<decltype(f)>::codec;
    const M& m = r.*f.member;
    if constexpr (detail::IsOptional<M>::value) {
      if (!m && f.omit_when_absent && (!in_memory || OmitsAbsentAlways<R>)) return;
    }
    if constexpr (std::is_same_v<M, double>) {
      // A non-finite double would be written as null, which this field refuses on reading:
      // the file would no longer open. Its default keeps the file readable. In memory the
      // value is what it is: null.
      if (!std::isfinite(m) && !in_memory) {
        vl::log::warn("vl_json", "non-finite value of " + record_display_name<R>() + "." +
                                              std::string(f.key) + " written as its default");
        o.insert(std::string(f.key), Value(f.default_value()));
        return;
      }
    }
    o.insert(std::string(f.key), C::to_value(m));
  });
  if constexpr (KeepsUnknownKeys<R>) {
    for (const Member& m : r.*RecordSpec<R>::extra) o.insert(m.key, m.value);
  }
  return Value(std::move(o));
}

template <Record R>
struct Codec<R, void> {
  static inline const std::string expecting = record_display_name<R>();
  static vl::Result<R, Error> from_value(const Value& v) { return read_record<R>(v); }
  static vl::Result<R, Error> from_text(TextReader& r) { return read_record_text<R>(r); }
  static Value to_value(const R& r) { return write_record(r); }
};

}  // namespace vl_json
