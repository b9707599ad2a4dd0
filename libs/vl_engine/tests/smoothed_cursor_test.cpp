/*
 * Drives a smoothed cursor over hand-made input tracks and checks the pose it reports and the
 * state it carries from step to step. The first step puts the cursor straight on the current
 * sample; later steps move position, scale and tilt on from there, so the order of steps within a
 * test matters. Tests that need a raw answer use a fresh cursor or one made without a spring.
 */
#include "vl_engine/camera/smoothed_cursor.h"

#include "input_fixture.h"

#include <gtest/gtest.h>

namespace vl_engine::camera {
namespace {

using testing::press;
using testing::release;
using testing::sample;

const vl_project::Spring kMouseSpring{125, 12, 1.5, true, 0.002};

// Fixes the last two arguments for the tests: a tilt strength of 0.5 and a base rotation of 10,
// which is why an untilted pose here has angle 10 and not 0.
std::optional<CursorPose> step(SmoothedCursor& c, const InputTrack& track, double t, double dt = 16, bool tilt = false) {
  return c.step(track, t, dt, tilt, 0.5, 10);
}

TEST(SmoothedCursor, NoSamplesLeavesTheStateAlone) {
  SmoothedCursor c = SmoothedCursor::make(kMouseSpring);
  const SmoothedCursor before = c;
  EXPECT_FALSE(step(c, InputTrack{}, 100));
  EXPECT_EQ(c.initialized, before.initialized);
  EXPECT_EQ(c.x, before.x);
}

TEST(SmoothedCursor, FirstStepRestsOnTheSample) {
  InputTrack track;
  track.samples = {sample(0, 10, 20), sample(100, 30, 40)};
  SmoothedCursor c = SmoothedCursor::make(kMouseSpring);
  // The sample at 100 is the latest one not after 150, so the pose is taken from it without
  // interpolation or easing.
  EXPECT_EQ(step(c, track, 150), (CursorPose{30, 40, 1, 10}));
  EXPECT_EQ(c.start_ms, 150);
}

TEST(SmoothedCursor, PressPinsTheCursorFor500Ms) {
  InputTrack track;
  track.samples = {sample(0, 0, 0), sample(600, 100, 100)};
  track.clicks = {press(100, 50, 60), press(2000, 7, 7)};
  struct Case { double t; double want_x; };
  // The press at 100 holds through 600 inclusive. At 601 the sample at 600 takes over, and at 99
  // the press has not happened yet, so the sample at 0 answers.
  const Case cases[] = {{600, 50}, {601, 100}, {99, 0}};  // the later press is not used at 600
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // A fresh cursor for each case keeps the earlier times from influencing the later ones, which
    // also run backwards.
    SmoothedCursor cursor = SmoothedCursor::make(std::nullopt);
    EXPECT_EQ(step(cursor, track, c.t)->x, c.want_x);
  }
}

TEST(SmoothedCursor, ScaleWhileAButtonIsHeld) {
  InputTrack track;
  track.samples = {sample(0, 0, 0)};
  track.clicks = {press(100), release(300)};
  SmoothedCursor unsmoothed = SmoothedCursor::make(std::nullopt);
  EXPECT_EQ(step(unsmoothed, track, 50)->scale, 1);
  EXPECT_EQ(step(unsmoothed, track, 100)->scale, 0.9);  // no spring setting: jumps
  EXPECT_EQ(step(unsmoothed, track, 300)->scale, 1);

  SmoothedCursor smooth = SmoothedCursor::make(kMouseSpring);
  // The first step rests at scale 1. The next one, 16 ms long, is the first to see the press and
  // gets part of the way to 0.9.
  step(smooth, track, 50);
  const double shrinking = step(smooth, track, 116)->scale;
  EXPECT_LT(shrinking, 1);
  EXPECT_GT(shrinking, 0.9);
}

TEST(SmoothedCursor, TiltFollowsHorizontalSpeedWithinLimits) {
  InputTrack track;
  for (int i = 0; i <= 300; ++i) track.samples.push_back(sample(i * 10.0, i * 50.0, 0));  // 5 units per ms
  SmoothedCursor c = SmoothedCursor::make(kMouseSpring);
  double angle = 0;
  // The 500 ms are counted from the first step, here at 0, so the last time in this loop is 496.
  for (double t = 0; t < 500; t += 16) {
    angle = step(c, track, t, 16, true)->angle;
    EXPECT_EQ(angle, 10);  // no tilt during the first 500 ms
  }
  double top = 0;
  for (double t = 500; t < 2500; t += 16) top = std::max(top, step(c, track, t, 16, true)->angle);
  // The limited tilt of 20 is added to the base rotation of 10, so the angle heads for 30.
  EXPECT_GT(top, 25);
  EXPECT_DOUBLE_EQ(c.tilt.target, 20);  // 5 units per ms would ask for 30: limited to 20
  // The last sample grows old: the tilt fades toward the base rotation.
  for (double t = 3200; t < 6000; t += 16) angle = step(c, track, t, 16, true)->angle;
  EXPECT_NEAR(angle, 10, 0.01);

  SmoothedCursor off = SmoothedCursor::make(kMouseSpring);
  for (double t = 0; t < 2500; t += 16) angle = step(off, track, t, 16, false)->angle;
  EXPECT_EQ(angle, 10);
}

TEST(SmoothedCursor, ZeroStepMovesNothing) {
  InputTrack track;
  track.samples = {sample(0, 0, 0), sample(10, 100, 0)};
  SmoothedCursor c = SmoothedCursor::make(kMouseSpring);
  step(c, track, 0);
  // This leaves the cursor on its way to x = 100, so the zero step below has a movement it could
  // wrongly continue.
  step(c, track, 10);
  const SmoothedCursor before = c;
  const CursorPose pose = *step(c, track, 10, 0);
  EXPECT_EQ(pose.x, before.x.position);
  EXPECT_EQ(c.filtered_velocity, before.filtered_velocity);
}

TEST(SmoothedCursor, ReinitializeRestsOnTheCurrentSample) {
  InputTrack track;
  track.samples = {sample(0, 0, 0), sample(1000, 300, 200)};
  SmoothedCursor c = SmoothedCursor::make(kMouseSpring);
  step(c, track, 0);
  c.reinitialize(track, 1500);
  EXPECT_EQ(c.x.position, 300);
  EXPECT_EQ(c.y.position, 200);
  EXPECT_EQ(c.start_ms, 1500);
  EXPECT_EQ(c.filtered_velocity, 0);
}

TEST(SmoothedCursor, OrderedClicksAnswerAsTheScanDoes) {
  InputTrack track;
  for (int i = 0; i < 200; ++i) track.samples.push_back(sample(i * 37.0, (i * 7919) % 1000, (i * 104729) % 700));
  // The times run 0, 160, 320, 360, 520 and so on. They never go backwards, which the time order
  // flag set below promises.
  for (int i = 0; i < 60; ++i) track.clicks.push_back({i * 120.0 + (i % 3) * 40, i * 10.0, i * 5.0, i % 2 == 0, false});
  InputTrack ordered = track;
  ordered.clicks_in_time_order = true;
  SmoothedCursor scan = SmoothedCursor::make(kMouseSpring);
  SmoothedCursor search = scan;
  // The range begins before the first click and ends after the last one at 7160, so both ends of
  // the search are compared too.
  for (double t = -100; t < 8000; t += 16.5) {
    SCOPED_TRACE(t);
    EXPECT_EQ(scan.step(track, t, 16.5, true, 0.5, 0), search.step(ordered, t, 16.5, true, 0.5, 0));
  }
}

}  // namespace
}  // namespace vl_engine::camera
