/*
 * Drives the face tracker with a scripted detector and a simple spring, so that framed regions can
 * be computed by hand. detect_face may run the detector and remember a face; face_window then
 * turns that face into a region of the texture, or into the plain fit when there is none or it is
 * too old. Two clocks are passed separately: camera time limits how often the detector runs, and
 * source time decides how old a face is.
 */
#include "vl_session/face_tracker.h"

#include <gtest/gtest.h>

#include <deque>

namespace vl_session::face {
namespace {

// Stands in for the timeline engine's spring: each step covers half the distance to the target.
class HalfwaySpring final : public Smoothing {
 public:
  explicit HalfwaySpring(double initial) : position_(initial) {}
  void rest_on(double v) override { position_ = v; }
  double step(double target, double dt_ms) override {
    // Without elapsed time the position holds; otherwise the length of the step makes no
    // difference.
    if (dt_ms > 0) position_ += (target - position_) / 2;
    return position_;
  }

 private:
  double position_;
};

SmoothingFactory halfway() {
  return [](const SpringSettings& s, double initial) -> std::unique_ptr<Smoothing> {
    EXPECT_EQ(s.stiffness, 90);
    EXPECT_EQ(s.damping, 23);
    EXPECT_EQ(s.mass, 1.5);
    EXPECT_EQ(s.precision, 0.0002);
    EXPECT_TRUE(s.overshoot_clamp);
    return std::make_unique<HalfwaySpring>(initial);
  };
}

// A detector that answers from a script and counts its runs.
struct ScriptedFinder {
  std::deque<std::optional<vl_vision::FaceBox>> answers;
  int runs = 0;
  FaceFinder finder() {
    // The returned function keeps a pointer to this object and uses up the answers as it runs, so
    // the script must outlive the tracker. The tests therefore declare it first.
    return [this](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, bool) {
      ++runs;
      if (answers.empty()) return std::optional<vl_vision::FaceBox>();
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
  }
};

const std::vector<std::uint8_t> kFrame(4 * 4 * 4, 0);
constexpr Rect01 kWhole{0, 0, 1, 1};
constexpr double kTex = 16.0 / 9;
constexpr vl_vision::FaceBox kFace{0.4, 0.3, 0.1, 0.2, 5};

void expect_rect(const Rect01& got, const Rect01& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.width, want.width, 1e-9);
  EXPECT_NEAR(got.height, want.height, 1e-9);
}

TEST(FaceTracker, AttemptsAtMostEvery200MsOfCameraTime) {
  struct Case {
    double first, second;
    int runs;
  };
  // A gap of exactly 200 ms is enough. Going back from 1000 to 700 runs the detector too, so a
  // seek backwards does not wait for the old time to come round again.
  const Case cases[] = {{1000, 1150, 1}, {1000, 1200, 2}, {1000, 700, 2}, {1000, 1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    ScriptedFinder script;
    FaceTracker t(script.finder(), halfway());
    detect_face(t, kFrame, 4, 4, false, c.first, 0);
    detect_face(t, kFrame, 4, 4, false, c.second, 0);
    EXPECT_EQ(script.runs, c.runs);
  }
}

TEST(FaceTracker, WithoutAFaceTheRegionIsTheFit) {
  struct Case {
    const char* name;
    Rect01 crop;
    double dst, tex;
    Rect01 want;
  };
  // A square in a 16:9 texture takes 1 / (16/9) = 0.5625 of the width, centred at (1 - 0.5625) / 2
  // = 0.21875. With an aspect of 0 there is no ratio to fit, so the crop comes back unchanged.
  const Case cases[] = {
      {"centred square of a 16:9 texture", kWhole, 1, kTex, {0.21875, 0, 0.5625, 1}},
      {"a wide box in a square texture", kWhole, 2, 1, {0, 0.25, 1, 0.5}},
      {"texture aspect 0: the crop", {0.1, 0.1, 0.5, 0.5}, 1, 0, {0.1, 0.1, 0.5, 0.5}},
      {"box aspect 0: the crop", {0.1, 0.1, 0.5, 0.5}, 0, kTex, {0.1, 0.1, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceTracker t(std::nullopt, halfway());
    expect_rect(face_window(t, 0, 16, false, c.crop, c.dst, c.tex, 1), c.want);
  }
}

TEST(FaceTracker, FramesAFreshFaceByZoom) {
  struct Case {
    double zoom;
    Rect01 want;
  };
  // The face's centre is (0.45, 0.4). At zoom 1 the region is 0.5 high and 0.5 * 9 / 16 = 0.28125
  // wide, so x is 0.45 - 0.140625 = 0.309375; y is 0.17, which leaves the face's centre 0.46 of
  // the way down. At zoom 0.05 that placement would start above the crop, so y is held at 0.
  const Case cases[] = {
      {1, {0.309375, 0.17, 0.28125, 0.5}},
      {2, {0.365625, 0.262, 0.16875, 0.3}},  // half as high, but at least 0.3 of the crop
      {0, {0.16875, 0, 0.5625, 1}},          // below 0.05 acts as 0.05: the whole crop height
      {0.05, {0.16875, 0, 0.5625, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ScriptedFinder script{{kFace}};
    FaceTracker t(script.finder(), halfway());
    detect_face(t, kFrame, 4, 4, false, 0, 10'000);
    expect_rect(face_window(t, 10'000, 16, false, kWhole, 1, kTex, c.zoom), c.want);
  }
}

TEST(FaceTracker, FaceStaysFreshFor2500MsEitherSide) {
  const Rect01 fit{0.21875, 0, 0.5625, 1};
  const Rect01 framed{0.309375, 0.17, 0.28125, 0.5};
  struct Case {
    double time;
    Rect01 want;
  };
  for (const Case& c : {Case{12'500, framed}, Case{7'500, framed}, Case{12'501, fit}}) {
    SCOPED_TRACE(c.time);
    ScriptedFinder script{{kFace}};
    FaceTracker t(script.finder(), halfway());
    detect_face(t, kFrame, 4, 4, false, 0, 10'000);
    expect_rect(face_window(t, c.time, 16, true, kWhole, 1, kTex, 1), c.want);
  }
}

TEST(FaceTracker, FollowsAScriptedDetector) {
  // Found, then a small move, then nothing (the face found before stays), then a large move.
  const vl_vision::FaceBox small_move{0.41, 0.31, 0.1, 0.2, 5};
  const vl_vision::FaceBox large_move{0.6, 0.3, 0.1, 0.2, 5};
  ScriptedFinder script{{kFace, small_move, std::nullopt, large_move}};
  FaceTracker t(script.finder(), halfway());
  const Rect01 first{0.309375, 0.17, 0.28125, 0.5};

  detect_face(t, kFrame, 4, 4, false, 0, 0);
  expect_rect(face_window(t, 0, 1000, false, kWhole, 1, kTex, 1), first);  // the first call is the target itself

  detect_face(t, kFrame, 4, 4, false, 200, 200);
  expect_rect(face_window(t, 200, 16, false, kWhole, 1, kTex, 1), first);  // inside the dead zone

  detect_face(t, kFrame, 4, 4, false, 400, 400);
  ASSERT_TRUE(t.face());
  EXPECT_EQ(t.face()->box, small_move);
  // The empty answer at 400 renews neither the box nor its time, so the face keeps ageing from
  // 200.
  EXPECT_EQ(t.face()->source_ms, 200);

  detect_face(t, kFrame, 4, 4, false, 600, 600);
  const Rect01 moved{0.509375, 0.17, 0.28125, 0.5};
  // Each call with elapsed time can advance the springs, so the result is taken once. The new
  // centre 0.65 gives x 0.65 - 0.140625 = 0.509375, and halfway there from 0.309375 is 0.409375.
  const Rect01 glide = face_window(t, 600, 16, false, kWhole, 1, kTex, 1);
  expect_rect(glide, {(first.x + moved.x) / 2, 0.17, 0.28125, 0.5});  // the springs glide there
  expect_rect(face_window(t, 600, 16, true, kWhole, 1, kTex, 1), moved);  // a reset jumps
  EXPECT_EQ(script.runs, 4);
}

TEST(FaceTracker, RegionStaysInsideTheCrop) {
  // The face's centre (0.95, 0.9) is at or past the crop's far edges of 0.9, so a region centred
  // on it has to be pushed back inside.
  ScriptedFinder script{{vl_vision::FaceBox{0.9, 0.8, 0.1, 0.2, 5}}};
  FaceTracker t(script.finder(), halfway());
  detect_face(t, kFrame, 4, 4, false, 0, 0);
  const Rect01 crop{0.1, 0.1, 0.8, 0.8};
  const Rect01 r = face_window(t, 0, 16, false, crop, 1, kTex, 1);
  EXPECT_GE(r.x, crop.x);
  EXPECT_GE(r.y, crop.y);
  EXPECT_LE(r.x + r.width, crop.x + crop.width + 1e-12);
  EXPECT_LE(r.y + r.height, crop.y + crop.height + 1e-12);
}

TEST(FaceTracker, BuiltInDetectorLoads) {
  FaceTracker t(halfway());
  // A blank frame has no face; the attempt is made and nothing is remembered.
  const std::vector<std::uint8_t> blank(64 * 48 * 4, 128);
  detect_face(t, blank, 64, 48, false, 0, 0);
  EXPECT_FALSE(t.face());
}

}  // namespace
}  // namespace vl_session::face
