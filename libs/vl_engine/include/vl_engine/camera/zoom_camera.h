#pragma once
// The zoom camera: where the recorded screen is drawn inside the canvas at a source time. A
// zoom in force enlarges the screen around its focus (a fixed point, or its follow path); the
// four edges of the drawn rectangle follow their targets through springs.

#include "vl_core/geometry.h"
#include "vl_engine/camera/follow_path.h"
#include "vl_engine/camera/spring.h"
#include "vl_project/scene.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_engine::camera {

// One enabled zoom of the scene, prepared for playback.
struct CameraZoom {
  std::optional<Vec2> manual_point;
  std::string type;  // "manual" looks at manual_point; any other type follows the path
  double level = 1;  // below 1 counts as 1
  double start_ms = 0;  // included
  double end_ms = 0;    // excluded
  bool instant = false;  // jump to the targets instead of moving smoothly
  FollowPath path;
  vl_project::Zoom zoom;  // the record, carried along for the frame builder
  friend bool operator==(const CameraZoom&, const CameraZoom&) = default;
};

// `path` is the zoom's follow path (empty for a "manual" zoom).
CameraZoom camera_zoom(const vl_project::Zoom& zoom, FollowPath path);

// The canvas geometry of one frame, refreshed by the frame builder.
struct CanvasLayout {
  double canvas_width = 0, canvas_height = 0;
  double viewport_x = 0, viewport_y = 0, viewport_width = 0, viewport_height = 0;  // inside the padding
  double screen_x = 0, screen_y = 0, screen_width = 0, screen_height = 0;  // the unzoomed screen
  friend bool operator==(const CanvasLayout&, const CanvasLayout&) = default;
};

struct CameraTarget {
  double x = 0, y = 0, width = 0, height = 0;
  bool instant = false;
  friend bool operator==(const CameraTarget&, const CameraTarget&) = default;
};

struct ZoomCamera {
  std::vector<CameraZoom> zooms;  // stably sorted by start
  SpringState x;
  SpringState y;
  SpringState width;
  SpringState height;
  CanvasLayout layout;
  bool initialized = false;
  bool start_early = false;  // zooms begin to animate 350 ms before their start

  // The springs start at rest on the layout's unzoomed screen.
  static ZoomCamera make(std::vector<CameraZoom> zooms, const vl_project::Spring& screen_spring,
                         const CanvasLayout& layout, bool start_early);

  // The zoom in force at `t`, if any.
  const CameraZoom* zoom_at(double t) const;
  // `focus` is where to look without a zoom, as fractions of the screen.
  CameraTarget target(double t, Vec2 focus) const;
  // After a discontinuity: jumps onto the target.
  vl::Rect snap(double t, Vec2 focus);
  // Advances the springs by `dt_ms` and returns the rectangle to draw the screen in.
  vl::Rect step(double t, Vec2 focus, double dt_ms);
};

}  // namespace vl_engine::camera
