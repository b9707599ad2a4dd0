/*
 * Checks the spring integrator that eases a value toward a target: its defaults, its sub-steps,
 * how it settles and how it treats input it cannot integrate. A spring keeps position, velocity,
 * target and threshold between calls, so most tests first step it once to set it in motion and
 * then look at what the next call changes. The last test holds the side-by-side stepper to the
 * results of the single one.
 */
#include "vl_engine/camera/spring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_engine::camera {
namespace {

// Starts at rest at 0, so the first target passed to step is also the size of the jump.
SpringState spring(double stiffness, double damping, double mass, bool clamp = true, double precision = 0.002) {
  return SpringState::from_settings({stiffness, damping, mass, clamp, precision}, 0);
}

TEST(Spring, FromSettingsDefaultsAndSnap) {
  SpringState s = SpringState::from_settings({125, 12, 1.5, std::nullopt, std::nullopt}, 7);
  EXPECT_EQ(s.position, 7);
  EXPECT_EQ(s.target, 7);
  EXPECT_EQ(s.threshold, 0.002);
  EXPECT_TRUE(s.clamp);
  // Gives the spring a velocity and another target, so that snap_to has something to clear.
  s.step(100, 16);
  s.snap_to(3);
  EXPECT_EQ(s.position, 3);
  EXPECT_EQ(s.velocity, 0);
  EXPECT_EQ(s.target, 3);
  EXPECT_EQ(s.stiffness, 125);
}

TEST(Spring, StepsThatDoNotIntegrate) {
  SpringState s = spring(125, 12, 1.5);
  s.step(10, 16);
  const double position = s.position, velocity = s.velocity;
  // A zero or negative step returns the current position and leaves the velocity as it was.
  EXPECT_EQ(s.step(10, 0), position);
  EXPECT_EQ(s.step(10, -5), position);
  EXPECT_EQ(s.velocity, velocity);
  EXPECT_EQ(s.step(20, 20000), 20);  // more than 10000 sub-steps: jumps
  EXPECT_EQ(s.velocity, 0);
  SpringState massless = spring(125, 12, 0);
  // Without mass there is no acceleration to compute, so the spring goes straight to the target.
  EXPECT_EQ(massless.step(42, 1), 42);
}

TEST(Spring, SubStepsAddUpToTheStep) {
  // A fractional step ends with a shorter sub-step: 2.5 ms is 1 + 1 + 0.5.
  SpringState whole = spring(100, 0, 1, false, 1e-12);
  SpringState split = whole;
  whole.step(1, 2.5);
  split.step(1, 1);
  split.step(1, 1);
  split.step(1, 0.5);
  EXPECT_DOUBLE_EQ(whole.position, split.position);
  EXPECT_DOUBLE_EQ(whole.velocity, split.velocity);
  // One sub-step of 0.25 ms by hand: v = k x h, p = v h.
  SpringState quarter = spring(100, 0, 1, false, 1e-12);
  quarter.step(1, 0.25);
  // The time is in seconds and the velocity is updated before the position: 100 x 0.00025 = 0.025,
  // then 0.025 x 0.00025. In the other order the position would still be 0.
  EXPECT_DOUBLE_EQ(quarter.velocity, 100 * 0.00025);
  EXPECT_DOUBLE_EQ(quarter.position, 100 * 0.00025 * 0.00025);
}

TEST(Spring, SettlesExactlyOnTarget) {
  SpringState small = spring(125, 12, 1.5);
  small.step(0.4, 16);
  EXPECT_EQ(small.threshold, 0.002);  // a jump below 1 keeps the plain precision
  // The exact comparison can end the loop because a spring within its threshold is set onto the
  // target; the count bounds it otherwise.
  for (int i = 0; i < 1000 && small.position != 0.4; ++i) small.step(0.4, 16);
  EXPECT_EQ(small.position, 0.4);
  EXPECT_EQ(small.velocity, 0);

  SpringState big = spring(125, 12, 1.5);
  big.step(500, 16);
  EXPECT_DOUBLE_EQ(big.threshold, 1.0);  // 500 * 0.002
  int frames = 0;
  while (big.position != 500 && frames < 1000) {
    big.step(500, 16);
    ++frames;
  }
  EXPECT_EQ(big.position, 500);
  EXPECT_LT(frames, 1000);
}

TEST(Spring, NotANumberTargetIsIgnored) {
  SpringState s = spring(125, 12, 1.5);
  s.step(10, 16);
  const double threshold = s.threshold;
  const double before = s.position;
  // The call still advances the spring, toward the old target of 10.
  s.step(std::nan(""), 16);
  EXPECT_EQ(s.target, 10);
  EXPECT_EQ(s.threshold, threshold);
  EXPECT_GT(s.position, before);
}

TEST(Spring, ClampStopsTheOvershoot) {
  auto peak = [](bool clamp) {
    // Damping of 2 is far below the critical value of about 28 for this stiffness and mass, so an
    // unclamped spring swings to roughly 180 on its way to 100.
    SpringState s = spring(200, 2, 1, clamp);
    double top = 0;
    for (int i = 0; i < 200; ++i) top = std::max(top, s.step(100, 16));
    return top;
  };
  EXPECT_LE(peak(true), 100);
  EXPECT_GT(peak(false), 150);
}

TEST(Spring, SteppedTogetherAsAlone) {
  // Springs at rest, settling, jumping (massless) and clamped, stepped side by side.
  std::array<SpringState, 4> together{spring(125, 12, 1.5), spring(120, 8, 1, false), spring(1, 1, 0),
                                      spring(200, 2, 1, true, 0.01)};
  std::array<SpringState, 4> alone = together;
  const std::array<double, 4> targets{0, 40, 7, 300};
  for (double dt : {16.0, 16.5, 0.0, 33.3, 16.0, 16.0, 200.0, 16.0}) {
    SCOPED_TRACE(dt);
    step_together<4>({&together[0], &together[1], &together[2], &together[3]}, targets, dt);
    for (std::size_t k = 0; k < 4; ++k) {
      alone[k].step(targets[k], dt);
      // Compares the whole state exactly, not just the position. Both sides carry on from their
      // previous results, so a small difference in an early step would stay visible.
      EXPECT_EQ(together[k], alone[k]) << k;
    }
  }
}

}  // namespace
}  // namespace vl_engine::camera
