/*
 * Turns occasional face detections into a smoothly moving window inside the crop. detect_face
 * stores the newest box with its source time in the tracker; face_window builds a target of the
 * output shape from that box, keeps the previous target for small changes, and lets four springs
 * follow it. The tracker is the only link between the two, so face_window also works when nothing
 * was detected: its target is then the centred fit.
 */
#include "vl_session/face_tracker.h"

#include "vl_core/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vl_session::face {
namespace {

constexpr std::string_view kLogTarget = "vl_session::face";
constexpr double kAttemptSpacingMs = 199.999999;  // at most one detection per 200 ms of camera time
constexpr double kFreshForMs = 2500;
constexpr double kFaceShareOfHeight = 0.4;
constexpr double kFaceCentreFromTop = 0.46;
constexpr double kDeadZoneMove = 0.08;    // of the previous target's size
constexpr double kDeadZoneResize = 0.15;  // of its height

std::optional<FaceFinder> built_in_finder() {
  auto detector = vl_vision::FaceDetector::create();
  if (!detector) {
    vl::log::warn(kLogTarget, "face detector unavailable: " + detector.error().text());
    return std::nullopt;
  }
  // Copies of the closure share this one detector, which lives as long as the last of them.
  auto shared = std::make_shared<vl_vision::FaceDetector>(*std::move(detector));
  return FaceFinder([shared](std::span<const std::uint8_t> pixels, std::uint32_t w, std::uint32_t h, bool bgra) {
    return shared->detect(pixels, w, h, bgra);
  });
}

std::string text_of(const Rect01& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// The largest region of the box's shape centred in the crop.
Rect01 fit_in_crop(const Rect01& crop, double dst_aspect, double tex_aspect) {
  // g is the crop's width over height in pixels. A full crop of a 16:9 texture gives 1.778; for a
  // square box the width becomes 1 / 1.778 = 0.5625 and x becomes 0.21875.
  const double g = tex_aspect * crop.width / std::max(crop.height, 1e-9);
  // Written as negated comparisons so that NaN also returns the crop unchanged.
  if (!(dst_aspect > 0) || !(g > 0)) return crop;
  if (g > dst_aspect) {
    const double w = dst_aspect * crop.width / g;
    return {crop.x + (crop.width - w) / 2, crop.y, w, crop.height};
  }
  const double h = g * crop.height / dst_aspect;
  return {crop.x, crop.y + (crop.height - h) / 2, crop.width, h};
}

// The window is sized so that the face fills 0.4 of its height at zoom 1: a face 0.2 high gives
// 0.5. A larger zoom gives a smaller window. `rel` is the window's normalised width per unit of
// height, so 0.5625 makes that window 0.28125 wide.
Rect01 around_face(const vl_vision::FaceBox& face, const Rect01& crop, double rel, double zoom) {
  double height = face.h / kFaceShareOfHeight / std::max(zoom, 0.05);
  // A small or distant face never shrinks the window below 30% of the crop's height.
  height = std::min(crop.height, std::max(0.3 * crop.height, height));
  const double width = std::min(crop.width, rel * height);
  if (rel * height > crop.width) height = crop.width / std::max(rel, 1e-9);  // keep the shape
  height = std::min(height, crop.height);
  double x = face.x + face.w / 2 - width / 2;
  double y = face.y + face.h / 2 - kFaceCentreFromTop * height;
  // Near an edge the window slides back into the crop, so the face goes off centre there.
  x = std::clamp(x, crop.x, crop.x + crop.width - width);
  y = std::clamp(y, crop.y, crop.y + crop.height - height);
  return {x, y, width, height};
}

bool within_dead_zone(const Rect01& wanted, const Rect01& last) {
  const double dx = (wanted.x + wanted.width / 2) - (last.x + last.width / 2);
  const double dy = (wanted.y + wanted.height / 2) - (last.y + last.height / 2);
  return std::abs(dx) < kDeadZoneMove * last.width && std::abs(dy) < kDeadZoneMove * last.height &&
         std::abs(wanted.height / std::max(last.height, 1e-9) - 1) < kDeadZoneResize;
}

}  // namespace

FaceTracker::FaceTracker(SmoothingFactory springs) : FaceTracker(built_in_finder(), std::move(springs)) {}

FaceTracker::FaceTracker(std::optional<FaceFinder> finder, SmoothingFactory springs) : finder_(std::move(finder)) {
  const SpringSettings settings;
  const double initial[4] = {0, 0, 1, 1};
  // The springs are in the order x, y, width, height, which the goal array in face_window must
  // match.
  for (std::size_t i = 0; i < springs_.size(); ++i) springs_[i] = springs(settings, initial[i]);
}

void detect_face(FaceTracker& t, std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                 bool bgra, double pts_ms, double source_ms) {
  if (!t.finder_) return;
  // The absolute difference lets a jump backwards start a new attempt too. After an attempt at
  // 1000 ms, 1100 is skipped and 1200 runs.
  if (t.last_attempt_ && std::abs(pts_ms - *t.last_attempt_) < kAttemptSpacingMs) return;
  // Noted before the search, so a frame without a face also uses up the interval.
  t.last_attempt_ = pts_ms;
  const std::optional<vl_vision::FaceBox> found = (*t.finder_)(pixels, width, height, bgra);
  if (vl::log::enabled(vl::log::Level::Debug)) {
    vl::log::debug(kLogTarget, "face detection pts_ms=" + std::to_string(pts_ms) +
                                   " source_ms=" + std::to_string(source_ms) + " width=" + std::to_string(width) +
                                   " height=" + std::to_string(height) + " bgra=" + (bgra ? "true" : "false") +
                                   " found=" + (found ? "true" : "false"));
  }
  // A miss keeps the earlier face, which face_window drops once it is too far from the frame's
  // time.
  if (found) t.face_ = TrackedFace{*found, source_ms};
}

Rect01 face_window(FaceTracker& t, double time, double dt, bool reset, const Rect01& crop, double dst_aspect,
                   double tex_aspect, double zoom) {
  // Converts an aspect in pixels to one in normalised units: a square box on a 16:9 texture gives
  // 0.5625.
  const double rel = tex_aspect > 0 ? dst_aspect / tex_aspect : 1;
  const Rect01 fit = fit_in_crop(crop, dst_aspect, tex_aspect);
  const bool fresh = t.face_ && std::abs(time - t.face_->source_ms) <= kFreshForMs;

  Rect01 wanted = fit, target = fit;
  if (fresh) {
    wanted = around_face(t.face_->box, crop, rel, zoom);
    // The comparison is with the target being held, not with the last wanted window, so a slow
    // drift adds up until it leaves the dead zone.
    target = t.last_target_ && within_dead_zone(wanted, *t.last_target_) ? *t.last_target_ : wanted;
  }
  t.last_target_ = target;
  if (vl::log::enabled(vl::log::Level::Trace)) {
    vl::log::write(vl::log::Level::Trace, kLogTarget,
                   "face window fresh=" + (fresh ? text_of({t.face_->box.x, t.face_->box.y, t.face_->box.w,
                                                            t.face_->box.h})
                                                 : std::string("none")) +
                       " wanted=" + text_of(wanted) + " target=" + text_of(target) + " crop01=" + text_of(crop) +
                       " dst_aspect=" + std::to_string(dst_aspect) + " tex_aspect=" + std::to_string(tex_aspect));
  }

  const double goal[4] = {target.x, target.y, target.width, target.height};
  double smooth[4];
  const bool snap = reset || !t.seeded_;
  for (std::size_t i = 0; i < 4; ++i) {
    if (snap) {
      // Resting the spring on the goal makes the next step start from there instead of from an old
      // position.
      t.springs_[i]->rest_on(goal[i]);
      smooth[i] = goal[i];
    } else {
      smooth[i] = t.springs_[i]->step(goal[i], dt);
    }
  }
  t.seeded_ = true;

  // The springs move separately and may pass their goals, so the result is bounded again. Size
  // comes first because the limits of the position depend on it.
  const double w = std::min(crop.width, std::max(smooth[2], 1e-6));
  const double h = std::min(crop.height, std::max(smooth[3], 1e-6));
  return {std::min(crop.x + crop.width - w, std::max(crop.x, smooth[0])),
          std::min(crop.y + crop.height - h, std::max(crop.y, smooth[1])), w, h};
}

}  // namespace vl_session::face
