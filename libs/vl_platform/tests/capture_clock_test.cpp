#include "capture_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vl_platform::audio::detail {
namespace {

using Clock = CaptureClock::Clock;
using std::chrono::milliseconds;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint64_t kRead = kRate / 100;  // 10 ms

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Reads of 10 ms whose last frame was captured at t0 + 10 ms * (i + 1); `late(i)` is how late
// read i's own stamp is. Returns how far each returned stamp is from the truth.
std::vector<double> errors(int reads, const std::function<double(int)>& late) {
  CaptureClock clock(kRate);
  const Clock::time_point t0 = Clock::now();
  std::vector<double> out;
  for (int i = 0; i < reads; ++i) {
    const Clock::time_point truth = t0 + milliseconds(10 * (i + 1));
    const auto stamped = truth + std::chrono::microseconds(std::int64_t(late(i) * 1000));
    out.push_back(ms_between(truth, clock.last_frame_captured(kRead, stamped)));
  }
  return out;
}

TEST(CaptureClock, LateStampsTakeTheTimeOfTheReadsThatWereNot) {
  // Prompt reads come back as they were stamped.
  for (double e : errors(50, [](int) { return 0.0; })) EXPECT_NEAR(e, 0, 0.01);
  // Reads held up by 15 to 65 ms (every core busy) among prompt ones: every stamp is the truth.
  const auto held = errors(300, [](int i) { return i % 7 == 3 ? 15.0 + (i % 50) : 0.0; });
  for (double e : held) EXPECT_NEAR(e, 0, 0.01);
  // The first reads held up too: they are as late as the earliest of them, and no later.
  const auto first = errors(10, [](int i) { return i < 5 ? 40.0 - i : 0.0; });
  EXPECT_NEAR(first[0], 40, 0.01);
  EXPECT_NEAR(first[4], 36, 0.01);
  EXPECT_NEAR(first[5], 0, 0.01);
}

TEST(CaptureClock, SamplesLostAtTheSourceAreFollowedWithinASecond) {
  // From read 200 on, 300 ms of samples never came: each later read really is 300 ms later than
  // its frames alone say, and is stamped so. For up to a second the earlier instant still
  // stands (those reads come out 300 ms early); then the stamps are right again.
  const auto e = errors(400, [](int i) { return i >= 200 ? 300.0 : 0.0; });
  for (int i = 200; i < 300; ++i) EXPECT_NEAR(e[std::size_t(i)], 0, 0.01) << i;
  for (int i = 300; i < 400; ++i) EXPECT_NEAR(e[std::size_t(i)], 300, 0.01) << i;
}

}  // namespace
}  // namespace vl_platform::audio::detail
