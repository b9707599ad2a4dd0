#pragma once
// The zoom camera: where the recorded screen is drawn inside the canvas at a source time. A
// zoom in force enlarges the screen around its focus (a fixed point, or its follow path); the
// four edges of the drawn rectangle follow their targets through springs.

#include "vl_core/geometry.h"
#include "vl_engine/camera/canvas_layout.h"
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
  vl_json::KeptEnum<vl_project::ZoomType> type;  // manual looks at manual_point; any other follows the path
  double level = 1;  // the record's, at least 1 (a level below 1 or not a number is 1)
  double start_ms = 0;  // included
  double end_ms = 0;    // excluded
  bool instant = false;  // jump to the targets instead of moving smoothly
  FollowPath path;
  vl_project::Zoom zoom;  // the record, carried along for the frame builder
  friend bool operator==(const CameraZoom&, const CameraZoom&) = default;
};

// `path` is the zoom's follow path (empty for a "manual" zoom).
CameraZoom camera_zoom(const vl_project::Zoom& zoom, FollowPath path);

// Per axis, the fraction of the screen enlarged `level` times that the canvas shows: canvas
// extent / (level x the screen's extent on the canvas), at most 1.
Vec2 visible_part(const CanvasLayout& layout, double level);

// What one step of the camera drew: the screen's rectangle on the canvas, and how many times
// the unzoomed screen it is (the zoom badge and the cursor's size use it).
struct ZoomedScreen {
  vl::Rect rect;
  double level = 1;
  friend bool operator==(const ZoomedScreen&, const ZoomedScreen&) = default;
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
  // The layout is the frame's, refreshed by the frame builder before each step.

  // The springs start at rest on the layout's unzoomed screen.
  static ZoomCamera make(std::vector<CameraZoom> zooms, const vl_project::Spring& screen_spring,
                         const CanvasLayout& layout, bool start_early);

  // The zoom in force at `t`, if any.
  const CameraZoom* zoom_at(double t) const;
  // `focus` is where to look without a zoom, as fractions of the screen.
  CameraTarget target(double t, Vec2 focus) const;
  // After a discontinuity: jumps onto the target.
  ZoomedScreen snap(double t, Vec2 focus);
  // Advances the springs by `dt_ms` and returns where to draw the screen.
  ZoomedScreen step(double t, Vec2 focus, double dt_ms);
  // How many times the unzoomed screen the springs' rectangle is.
  double level() const;
};

}  // namespace vl_engine::camera
