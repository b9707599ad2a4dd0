// The summary of the recording's input: typing stretches from runs of key presses, the clicks in
// order, and idle stretches between all events with their margins.

#include "vl_agent/input_activity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace activity_test {

using vl_agent::tools::IdleStretch;
using vl_agent::tools::InputActivity;
using vl_agent::tools::summarize_activity;
using vl_agent::tools::TypingStretch;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AgentActivity, SummaryCases) {
  const struct {
    const char* what;
    std::vector<double> keys, clicks, others;
    double duration;
    InputActivity expected;
  } cases[] = {
      {"three presses, gaps up to 1.5 s", {3400, 1000, 2000}, {}, {}, 5000, {{{800, 3800, 3}}, {}, {}}},
      {"a gap of 1.6 s splits the run", {1000, 2000, 3600}, {}, {}, 5000, {}},
      {"held to the recording", {100, 1000, 1900}, {}, {}, 2000, {{{0, 2000, 3}}, {}, {}}},
      {"two runs, the short one dropped", {0, 100, 200, 300, 5000, 5100}, {}, {}, 6000, {{{0, 700, 4}}, {}, {{800, 4500}}}},
      {"one event in 30 s", {}, {}, {10000}, 30000, {{}, {}, {{0, 9500}, {10500, 30000}}}},
      {"3 s apart leaves 2 s idle", {}, {}, {5000, 8000}, 9000, {{}, {}, {{0, 4500}, {5500, 7500}}}},
      {"2.4 s apart leaves none", {}, {}, {5000, 7400}, 7900, {{}, {}, {{0, 4500}}}},
      {"clicks sorted, all kept, and count as input", {}, {9000, 1000, 1000}, {}, 10000,
       {{}, {1000, 1000, 9000}, {{1500, 8500}}}},
      {"no input, long enough", {}, {}, {}, 2500, {{}, {}, {{0, 2500}}}},
      {"no input, too short", {}, {}, {}, 2400, {}},
      // Not-a-number times cannot be ordered; an unknown duration leaves the end open.
      {"times that are no number", {1000, kNaN, 1500, 2000}, {kNaN}, {kNaN}, kNaN, {{{800, 2400, 3}}, {}, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(summarize_activity(c.keys, c.clicks, c.others, c.duration), c.expected) << c.what;
}

}  // namespace activity_test
