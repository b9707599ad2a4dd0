#pragma once
// Which camera layout is in force at a source time (the project's default layout, changed over
// stretches of the recording by a scene's layout ranges), and where it puts the camera and the
// screen on the canvas. Both are pure; the layout switches at the exact bounds of a range.

#include "vl_project/config.h"
#include "vl_project/scene.h"
#include "vl_session/canvas_layout.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vl_session {

// The layout in force for one frame: the members of a LayoutConfig without its own kept keys.
struct ResolvedLayout {
  std::string type;
  vl_project::CameraOverlayLayout camera_overlay;
  vl_project::SplitScreenLayout split_screen;
  vl_project::CutoutCameraLayout cutout_camera;
  friend bool operator==(const ResolvedLayout&, const ResolvedLayout&) = default;
};

struct NoCamera {
  friend bool operator==(const NoCamera&, const NoCamera&) = default;
};
// A camera the scene builder places itself: ratios of the canvas and a position 0..1.
struct FloatingCamera {
  double size_ratio = 0;
  double padding_ratio = 0;
  double aspect_ratio = 1;  // width over height
  double zoomed_scale = 0;
  double x = 0;
  double y = 0;
  friend bool operator==(const FloatingCamera&, const FloatingCamera&) = default;
};
using CameraRect = vl_project::Rect;  // canvas units
using CameraShape = std::variant<NoCamera, FloatingCamera, CameraRect>;

struct CameraPlacement {
  CameraShape camera;
  vl_engine::camera::CanvasLayout screen;  // moved into its pane for a split screen
  bool show_screen = true;
  // A split screen's pane (canvas units): the screen and what is drawn on it are cut to it, so
  // a zoom enlarges the screen within its pane rather than over the camera's.
  std::optional<vl::Rect> screen_pane;
  friend bool operator==(const CameraPlacement&, const CameraPlacement&) = default;
};

// The last enabled range with start <= t < end, its groups merged over the default's;
// the default itself when none holds t (a NaN t matches none).
ResolvedLayout camera_layout_at(const vl_project::LayoutConfig& defaults,
                                std::span<const vl_project::Layout> layouts, double t);

// Every range's layout merged over the default once, after an edit, so a frame only looks its
// layout up: `ranges[i]` is camera_layout_at's answer inside the scene's layout range i.
struct ResolvedLayouts {
  ResolvedLayout defaults;
  std::vector<ResolvedLayout> ranges;
};
ResolvedLayouts resolve_layouts(const vl_project::LayoutConfig& defaults, std::span<const vl_project::Layout> layouts);
// camera_layout_at's answer from `resolved` (made from the same `layouts`), without merging.
const ResolvedLayout& layout_at(const ResolvedLayouts& resolved, std::span<const vl_project::Layout> layouts, double t);

// `range` (a range's object for the group: only the keys it changes) over `defaults`. Null
// values are skipped, except under "splitScreenRatio01" and "cutoutCameraAspectRatio", where
// null unsets. A merged group that does not read (a value of another kind) is the default's.
vl_project::CameraOverlayLayout merge_layout_group(const vl_project::CameraOverlayLayout& defaults,
                                                   const vl_json::Object& range);
vl_project::SplitScreenLayout merge_layout_group(const vl_project::SplitScreenLayout& defaults,
                                                 const vl_json::Object& range);
vl_project::CutoutCameraLayout merge_layout_group(const vl_project::CutoutCameraLayout& defaults,
                                                  const vl_json::Object& range);

// `camera_aspect`: the camera's width over height; not a positive finite number counts as 1.
CameraPlacement camera_layout_geometry(const ResolvedLayout& layout, const vl_engine::camera::CanvasLayout& canvas,
                                       double camera_aspect);

}  // namespace vl_session
