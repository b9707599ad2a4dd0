#pragma once
// Face tracking for the camera: now and then the tracker looks for the speaker's face in a
// camera frame, and for every rendered frame it answers with the region of the camera texture
// to draw, a rectangle in fractions of the texture that glides after the face and ignores
// small movements of it.
//
// The tracker belongs to one session and is used by the thread that renders its frames.

#include "vl_project/value_records.h"
#include "vl_vision/face_detector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace vl_session::face {

using Rect01 = vl_project::Rect;  // x, y, width, height in fractions of the camera texture

struct TrackedFace {
  vl_vision::FaceBox box;
  double source_ms = 0;  // the source time being rendered when it was found
};

// The settings of the springs that smooth the region's left, top, width and height.
struct SpringSettings {
  double stiffness = 90;
  double damping = 23;
  double mass = 1.5;
  double precision = 0.0002;
  bool overshoot_clamp = true;
};

// One spring-smoothed number. The session supplies the timeline engine's spring, so that every
// smoothed motion of a frame follows the same integration rule.
class Smoothing {
 public:
  virtual ~Smoothing() = default;
  // At rest on `v`: position and target v, no velocity.
  virtual void rest_on(double v) = 0;
  // Moves toward `target` over `dt_ms` and returns the new position.
  virtual double step(double target, double dt_ms) = 0;
};
using SmoothingFactory = std::function<std::unique_ptr<Smoothing>(const SpringSettings&, double initial)>;

// Finds the face of one frame (packed 4-byte pixels, as vl_vision::FaceDetector::detect).
using FaceFinder = std::function<std::optional<vl_vision::FaceBox>(std::span<const std::uint8_t> pixels,
                                                                   std::uint32_t width, std::uint32_t height,
                                                                   bool bgra)>;

class FaceTracker {
 public:
  // With the built-in face detector; when it cannot be made, a warning is logged and the
  // tracker works on without one (the region then follows the camera's crop only).
  explicit FaceTracker(SmoothingFactory springs);
  // With the given finder, or none.
  FaceTracker(std::optional<FaceFinder> finder, SmoothingFactory springs);

  const std::optional<TrackedFace>& face() const { return face_; }
  // False when the tracker works without a detector (it could not be made).
  bool has_finder() const { return finder_.has_value(); }

 private:
  friend void detect_face(FaceTracker&, std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, bool,
                          double, double);
  friend Rect01 face_window(FaceTracker&, double, double, bool, const Rect01&, double, double, double);

  std::optional<double> last_attempt_;
  std::optional<TrackedFace> face_;
  std::optional<Rect01> last_target_;
  std::optional<FaceFinder> finder_;
  std::array<std::unique_ptr<Smoothing>, 4> springs_;  // x, y, width, height
  bool seeded_ = false;
};

// Runs the finder on the frame at camera time `pts_ms` unless an attempt was made less than
// 200 ms of camera time before or after it; a found face is remembered with `source_ms`, and
// a frame without one keeps the face found before.
void detect_face(FaceTracker& tracker, std::span<const std::uint8_t> pixels, std::uint32_t width,
                 std::uint32_t height, bool bgra, double pts_ms, double source_ms);

// The smoothed region of the camera texture for the frame at source time `time`: around a face
// found within 2500 ms of it (the face filling 40 % of the height at zoom 1, its centre in the
// middle and at 46 % from the top), else the largest region of the box's shape centred in
// `crop01`. `dst_aspect`: width over height of the box the region fills; `tex_aspect`: the
// texture's. `reset` (or the first call) puts the springs at rest on the new region.
Rect01 face_window(FaceTracker& tracker, double time, double dt, bool reset, const Rect01& crop01,
                   double dst_aspect, double tex_aspect, double zoom);

}  // namespace vl_session::face
