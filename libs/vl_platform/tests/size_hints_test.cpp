// The lengths a window's size hints allow, as the program keeps a window to them when no window
// manager does.
#include "size_hints.h"

#include <gtest/gtest.h>

namespace vl_platform {
namespace {

TEST(SizeHints, ALengthGoesDownToAStepWithinTheMinimumAndMaximum) {
  struct Case {
    const char* name;
    SideSteps side;
    int wanted, allowed;
  };
  const SideSteps terminal{4, 10, INT_MAX, 6};  // a terminal's columns: 4 + 6 per character
  for (const Case& c : std::vector<Case>{
           {"a partial character is dropped", terminal, 563, 562},
           {"a whole character is kept", terminal, 562, 562},
           {"below the minimum", terminal, 5, 10},
           {"the step below the minimum goes up one", {4, 11, INT_MAX, 6}, 12, 16},
           {"above the maximum", {0, 100, 400, 1}, 500, 400},
           {"above a maximum off the steps, the step below it", {0, 10, 400, 7}, 500, 399},
           {"no hints", {}, 357, 357},
           {"a maximum below the minimum counts as the minimum", {0, 50, 20, 1}, 10, 50},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(allowed_length(c.side, c.wanted), c.allowed);
  }
}

}  // namespace
}  // namespace vl_platform
