/*
 * Checks an ordering of doubles that also places NaNs and tells -0.0 from 0.0, and the stable sort
 * built on it.
 */
#include "vl_core/total_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vl {
namespace {

TEST(TotalOrder, OrdersSignedZerosInfinitiesAndNaNs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> ascending = {-nan, -inf, -1e300, -1.0, -0.0, 0.0, 1e-300, 2.0, inf, nan};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(total_order_less(ascending[i], ascending[i + 1]));
    // Asking the reverse too shows the order is strict: neighbours such as -0.0 and 0.0 may not
    // count as equal.
    EXPECT_FALSE(total_order_less(ascending[i + 1], ascending[i]));
  }
}

TEST(TotalOrder, SortIsStable) {
  std::vector<std::pair<double, int>> v = {{2.0, 0}, {0.0, 1}, {-0.0, 2}, {2.0, 3}, {1.0, 4}, {0.0, 5}};
  stable_sort_by_total_order(v, [](const auto& p) { return p.first; });
  std::vector<int> order;
  for (auto& p : v) order.push_back(p.second);
  // -0.0 (2) comes before both zeros (1, 5); equal keys keep their input order, as 0 and 3 do for
  // 2.0.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 5, 4, 0, 3}));
}

}  // namespace
}  // namespace vl
