/*
 * Checks that playable_speed raises speeds below 0.01 to 0.01 and leaves higher ones alone,
 * infinity included.
 */
#include "vl_core/at_least.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl {
namespace {

TEST(PlayableSpeed, SpeedsBelowTheSlowestAndNaNPlayAtIt) {
  // NaN needs its own case: it compares false with 0.01 either way round.
  const struct {
    double speed, plays;
  } cases[] = {{0, 0.01}, {-2, 0.01}, {std::numeric_limits<double>::quiet_NaN(), 0.01}, {0.009, 0.01},
               {0.01, 0.01}, {2, 2}, {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(playable_speed(c.speed), c.plays);
  }
}

}  // namespace
}  // namespace vl
