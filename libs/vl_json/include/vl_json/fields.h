#pragma once
// The field table of a record (record.h): a fixed list of differently typed fields, read by index.
// A std::tuple would serve, but every file that sees a record's table pays for the tuple's
// constrained constructors and deduction, once per field and per constructor; tables of a few
// dozen fields made that the largest part of compiling the files that include them. This list
// is a plain aggregate with one base per field, which costs the compiler next to nothing.
//
//   static constexpr auto fields = vl_json::Fields{required("x", &Rect::x), ...};

#include <cstddef>
#include <utility>

namespace vl_json {

namespace detail {
template <std::size_t I, class T>
struct FieldSlot {
  T field;
};

template <class Indices, class... T>
struct FieldSlots;
template <std::size_t... I, class... T>
struct FieldSlots<std::index_sequence<I...>, T...> : FieldSlot<I, T>... {};
}  // namespace detail

template <class... T>
struct Fields : detail::FieldSlots<std::index_sequence_for<T...>, T...> {
  static constexpr std::size_t size = sizeof...(T);
  constexpr Fields(T... fields) : detail::FieldSlots<std::index_sequence_for<T...>, T...>{{fields}...} {}
};
template <class... T>
Fields(T...) -> Fields<T...>;

// The field at index I: the one base holding I, whose type is deduced from it.
template <std::size_t I, class T>
constexpr const T& field_at(const detail::FieldSlot<I, T>& slot) {
  return slot.field;
}

// The fields of `a` followed by those of `b`: a table shared by several records, then their own.
template <class... A, class... B>
constexpr Fields<A..., B...> join(const Fields<A...>& a, const Fields<B...>& b) {
  return [&]<std::size_t... I, std::size_t... J>(std::index_sequence<I...>, std::index_sequence<J...>) {
    return Fields<A..., B...>{field_at<I>(a)..., field_at<J>(b)...};
  }(std::index_sequence_for<A...>{}, std::index_sequence_for<B...>{});
}

}  // namespace vl_json
