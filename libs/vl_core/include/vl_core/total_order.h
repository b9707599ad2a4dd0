#pragma once
// The IEEE 754 total order of doubles (-NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN) and the
// stable sort under it that every time-keyed list uses.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace vl {

// A key under which signed integer comparison is the total order of the doubles.
inline std::int64_t total_order_key(double d) {
  auto bits = std::bit_cast<std::int64_t>(d);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

inline bool total_order_less(double a, double b) { return total_order_key(a) < total_order_key(b); }

// Sorts [first, last) stably by key(element), a double, ascending in the total order.
template <class It, class Key>
void stable_sort_by_total_order(It first, It last, Key key) {
  std::stable_sort(first, last, [&](const auto& a, const auto& b) {
    return total_order_less(std::invoke(key, a), std::invoke(key, b));
  });
}

template <class Range, class Key>
void stable_sort_by_total_order(Range& range, Key key) {
  stable_sort_by_total_order(std::begin(range), std::end(range), std::move(key));
}

}  // namespace vl
