#include "vl_playback/show_delay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl_playback {
namespace {

using std::chrono::milliseconds;

TEST(ShowDelay, TakesTheMedianOfTheLastFrames) {
  struct Case {
    std::string what;
    std::vector<int> ms;
    int median_ms;
  };
  std::vector<int> steady_then_slow(15, 10);
  steady_then_slow.insert(steady_then_slow.end(), 8, 50);
  std::vector<int> one_spike(14, 30);
  one_spike.insert(one_spike.begin() + 7, 200);
  const Case cases[] = {
      {"no frame yet", {}, 0},
      {"one frame", {30}, 30},
      {"an odd count", {10, 50, 20}, 20},
      {"an even count", {10, 20}, 15},
      {"one frame held up", one_spike, 30},
      {"a machine that became busy, once most of the window is slow", steady_then_slow, 50},
      {"a negative time counts as none", {-5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowDelay::Window w;
    for (int ms : c.ms) w.add(milliseconds(ms));
    EXPECT_EQ(w.median(), milliseconds(c.median_ms));
  }
}

// The delay runs from a choice to the swap after it, the hold from one choice to the next, and
// the lead to the middle of the picture's time on screen.
TEST(ShowDelay, MeasuresFromEachChoiceToItsSwapAndToTheNextChoice) {
  const ShowDelay::Instant t0{};
  ShowDelay d;
  d.shown(t0 + milliseconds(5));  // a swap with nothing chosen before it
  d.chosen(t0 + milliseconds(10));
  d.shown(t0 + milliseconds(5));  // the swap of an earlier frame, reported again
  d.shown(std::nullopt);          // a runner that shows nothing
  EXPECT_EQ(d.lead(), milliseconds(0));
  d.shown(t0 + milliseconds(50));
  d.shown(t0 + milliseconds(90));  // the same choice is measured once
  EXPECT_EQ(d.delay(), milliseconds(40));
  d.chosen(t0 + milliseconds(70));
  EXPECT_EQ(d.hold(), milliseconds(60));
  EXPECT_EQ(d.lead(), milliseconds(40 + 30));
  // A choice whose frame was never shown, and one after a pause, hold nothing; a choice paused
  // before its swap has no delay.
  d.chosen(t0 + milliseconds(100));
  d.shown(t0 + milliseconds(130));
  d.chosen(t0 + milliseconds(5000));
  d.shown(t0 + milliseconds(9000));
  EXPECT_EQ(d.hold(), milliseconds(60));
  EXPECT_EQ(d.delay(), milliseconds(35));
}

}  // namespace
}  // namespace vl_playback
