/*
 * Checks that Result holds either a value or an error, converts from both, and also works with
 * move-only and void values.
 */
#include "vl_core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vl {
namespace {

Result<int, std::string> half(int n) {
  if (n % 2) return Err(std::string("odd"));
  return n / 2;
}

TEST(Result, HoldsValueOrError) {
  auto ok = half(4);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 2);
  auto bad = half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MoveOnlyValuesAndVoid) {
  Result<std::unique_ptr<int>, std::string> p = std::make_unique<int>(7);
  // Dereferencing the moved Result gives an rvalue, from which the unique_ptr can be moved; a
  // plain *p would ask for a copy.
  std::unique_ptr<int> taken = *std::move(p);
  EXPECT_EQ(*taken, 7);
  Result<void, std::string> done;
  EXPECT_TRUE(done);
  Result<void, std::string> failed = Err(std::string("no"));
  EXPECT_EQ(failed.error(), "no");
}

}  // namespace
}  // namespace vl
