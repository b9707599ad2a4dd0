#include "vl_engine/camera/follow_path.h"

#include "input_fixture.h"

#include <gtest/gtest.h>

namespace vl_engine::camera {
namespace {

using testing::sample;

const Vec2 kOrigin{0, 0};
const Vec2 kSize{1000, 1000};
const Vec2 kWholeScreen{1, 1};

TEST(FollowPath, EmptyWithoutRangeOrInput) {
  InputTrack track;
  track.samples = {sample(0, 500, 500)};
  EXPECT_TRUE(follow_path(track, 100, 100, kOrigin, kSize, kWholeScreen).points.empty());
  EXPECT_TRUE(follow_path(InputTrack{}, 0, 1000, kOrigin, kSize, kWholeScreen).points.empty());
  const FollowPath path = follow_path(track, 0, 1000, kOrigin, kSize, kWholeScreen);
  EXPECT_EQ(path.points.size(), 101u);
  EXPECT_EQ(path.start_ms, 0);
}

TEST(FollowPath, DeadZoneAndSmoothing) {
  InputTrack track;
  // Within ±10 % of the focus: the focus stays where it started.
  track.samples = {sample(0, 500, 500), sample(1000, 590, 410)};
  for (const Vec2& p : follow_path(track, 0, 3000, kOrigin, kSize, kWholeScreen).points) {
    EXPECT_NEAR(p.first, 0.5, 1e-12);
    EXPECT_NEAR(p.second, 0.5, 1e-12);
  }
  // 30 % to the right moves the focus by 20 % once the smoothing has settled; the move shows
  // 150 ms early and smoothed around that moment.
  track.samples = {sample(0, 500, 500), sample(1000, 800, 500)};
  const FollowPath path = follow_path(track, 0, 3000, kOrigin, kSize, kWholeScreen);
  EXPECT_NEAR(path.points.front().first, 0.5, 1e-12);
  EXPECT_NEAR(path.points.back().first, 0.7, 1e-12);
  EXPECT_NEAR(path.points[85].first, 0.6, 0.01);  // 850 ms: half way
  EXPECT_LT(path.points[80].first, path.points[85].first);
  EXPECT_NEAR(path.points.back().second, 0.5, 1e-12);
}

TEST(FollowPath, NewerCaretWinsAndPositionsAreNormalised) {
  InputTrack track;
  track.samples = {sample(0, 100, 100)};
  track.carets = {{0, 900, 900}, {2000, 3000, -50}};
  // At equal times the cursor wins; the caret at 2000 is newer, and is limited to the screen.
  const FollowPath path = follow_path(track, 0, 5000, {0, 0}, {1000, 1000}, {0, 0});
  EXPECT_NEAR(path.points.front().first, 0.1, 1e-12);
  EXPECT_NEAR(path.points.back().first, 1.0, 1e-12);
  EXPECT_NEAR(path.points.back().second, 0.0, 1e-12);
}

TEST(FollowPath, LongZoomsAreBounded) {
  InputTrack track;
  track.samples = {sample(0, 100, 100)};
  EXPECT_EQ(follow_path(track, 0, 1e300, kOrigin, kSize, kWholeScreen).points.size(), kMaxFollowPoints);
}

}  // namespace
}  // namespace vl_engine::camera
