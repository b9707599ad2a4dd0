/*
 * Moves and scales the screen picture to carry out zooms. For a time, zoom_at picks the zoom,
 * target turns its level and focus into a rectangle, and step lets four springs (x, y, width,
 * height) run towards it, while snap puts them there at once. The springs keep their motion
 * between calls, so steps build on one another; make sorts the zooms, which the choice between
 * overlapping ones relies on.
 */
#include "vl_engine/camera/zoom_camera.h"

#include "vl_core/total_order.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::camera {
namespace {

constexpr double kEarlyStartMs = 350;

Vec2 path_point_at(const FollowPath& path, double t) {
  if (path.points.empty()) return {0.5, 0.5};
  const std::size_t n = path.points.size();
  // Path points are 10 ms apart: 25 ms after the start gives u = 2.5, halfway between points 2 and
  // 3. Times outside the path hold its first or last point.
  const double u = std::clamp((t - path.start_ms) / 10, 0.0, double(n - 1));
  const std::size_t i = std::min(static_cast<std::size_t>(std::floor(u)), n - 1);
  const std::size_t j = std::min(i + 1, n - 1);
  const double f = u - double(i);
  const Vec2& a = path.points[i];
  const Vec2& b = path.points[j];
  return {a.first + f * (b.first - a.first), a.second + f * (b.second - a.second)};
}

// The left (or top) edge that puts the focus in the middle of the viewport while the enlarged
// screen still covers it; a screen smaller than the viewport is centred.
double place(double origin, double extent, double size, double focus) {
  if (size < extent) return origin + (extent - size) / 2;
  const double at = origin + extent / 2 - std::clamp(focus, 0.0, 1.0) * size;
  // With origin 0, extent 1000 and size 2000, a focus of 0.9 asks for -1300 but is held at -1000,
  // where the right edges meet.
  return std::min(std::max(at, origin + extent - size), origin);
}

// Puts the camera's springs at rest on the target.
ZoomedScreen rest_on(ZoomCamera& camera, const CameraTarget& to) {
  camera.x.snap_to(to.x);
  camera.y.snap_to(to.y);
  camera.width.snap_to(to.width);
  camera.height.snap_to(to.height);
  camera.initialized = true;
  return {{to.x, to.y, to.width, to.height}, camera.level()};
}

// A canvas of 1920 over a screen of 1600 at level 2 shows 0.6 of it. The result is capped at the
// whole screen, which also stands in when the division gives NaN.
double visible_fraction(double canvas_extent, double level, double screen_extent) {
  const double v = canvas_extent / (level * screen_extent);
  return std::isnan(v) ? 1.0 : std::min(v, 1.0);
}

}  // namespace

CameraZoom camera_zoom(const vl_project::Zoom& zoom, FollowPath path) {
  CameraZoom z;
  if (zoom.manual_target_point) z.manual_point = Vec2{zoom.manual_target_point->x, zoom.manual_target_point->y};
  z.type = zoom.type;
  z.level = zoom.zoom >= 1 ? zoom.zoom : 1.0;  // not a number too
  z.start_ms = zoom.source_start_ms;
  z.end_ms = zoom.source_end_ms;
  z.instant = zoom.has_instant_animation;
  z.path = std::move(path);
  z.zoom = zoom;
  return z;
}

Vec2 visible_part(const CanvasLayout& layout, double level) {
  return {visible_fraction(layout.canvas.width, level, layout.screen_content.width),
          visible_fraction(layout.canvas.height, level, layout.screen_content.height)};
}

ZoomCamera ZoomCamera::make(std::vector<CameraZoom> zooms, const vl_project::Spring& screen_spring,
                            const CanvasLayout& layout, bool start_early) {
  ZoomCamera camera;
  vl::stable_sort_by_total_order(zooms, &CameraZoom::start_ms);
  camera.zooms = std::move(zooms);
  const vl::Rect& screen = layout.screen_content;
  // The springs begin at the unzoomed screen, but the first step on an uninitialized camera jumps
  // straight to its target.
  camera.x = SpringState::from_settings(screen_spring, screen.x);
  camera.y = SpringState::from_settings(screen_spring, screen.y);
  camera.width = SpringState::from_settings(screen_spring, screen.width);
  camera.height = SpringState::from_settings(screen_spring, screen.height);
  camera.layout = layout;
  camera.start_early = start_early;
  return camera;
}

const CameraZoom* ZoomCamera::zoom_at(double t) const {
  for (const CameraZoom& z : zooms) {
    // The end is exclusive, so back-to-back zooms don't overlap; where zooms do overlap, the
    // earliest start wins.
    if (z.start_ms <= t && t < z.end_ms) return &z;
  }
  if (!start_early) return nullptr;
  // Upcoming zooms are looked at only when none is running, so an early start can't cut off a
  // current zoom. One starting at 2000 ms is picked from 1650 ms.
  for (const CameraZoom& z : zooms) {
    if (z.start_ms - kEarlyStartMs <= t && t < z.start_ms) return &z;
  }
  return nullptr;
}

CameraTarget ZoomCamera::target(double t, Vec2 focus) const {
  double level = 1;
  bool instant = false;
  // The caller's focus counts only outside zooms; a zoom replaces it with its manual point, or the
  // middle if it has none, or with its path.
  if (const CameraZoom* z = zoom_at(t)) {
    if (z->type == vl_project::ZoomType::Manual) {
      focus = z->manual_point.value_or(Vec2{0.5, 0.5});
    } else {
      focus = path_point_at(z->path, t);
    }
    level = z->level;
    instant = z->instant;
  }
  const vl::Rect& frame = layout.screen_frame;
  const double w = layout.screen_content.width * level;
  const double h = layout.screen_content.height * level;
  return {place(frame.x, frame.width, w, focus.first), place(frame.y, frame.height, h, focus.second), w, h, instant};
}

ZoomedScreen ZoomCamera::snap(double t, Vec2 focus) { return rest_on(*this, target(t, focus)); }

// Derived from the animated width, so it passes through the values between two levels while the
// springs move.
double ZoomCamera::level() const { return width.position / std::max(layout.screen_content.width, 1e-6); }

ZoomedScreen ZoomCamera::step(double t, Vec2 focus, double dt_ms) {
  const CameraTarget to = target(t, focus);
  // Instant applies while that zoom is the chosen one; once it ends with no other following, the
  // target is no longer instant and the springs animate the way back.
  if (to.instant || !initialized) return rest_on(*this, to);
  const std::array springs{&x, &y, &width, &height};
  // Targets are matched to springs by position, so both arrays must keep the same order.
  const std::array targets{to.x, to.y, to.width, to.height};
  step_together(springs, targets, dt_ms);
  return {{x.position, y.position, width.position, height.position}, level()};
}

}  // namespace vl_engine::camera
