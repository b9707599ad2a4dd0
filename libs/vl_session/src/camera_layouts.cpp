/*
 * Decides which camera layout is in force at a time and turns it into rectangles for the camera
 * and the screen. A timed range overrides the project defaults group by group, through the JSON
 * form of the settings. camera_layout_at merges on each call; resolve_layouts merges once so that
 * layout_at only has to pick a result. camera_layout_geometry then maps the chosen layout to a
 * placement on the canvas.
 */
#include "vl_session/camera_layouts.h"

#include <algorithm>
#include <cmath>

namespace vl_session {
namespace {

using vl_engine::camera::CanvasLayout;
using vl_project::Rect;

// Under these keys null unsets the value; under every other key a null changes nothing.
bool null_unsets(std::string_view key) { return key == "splitScreenRatio01" || key == "cutoutCameraAspectRatio"; }

// Written as the project file holds it, the range's keys laid over it, and read back by the
// group's own reader, so a range is read by exactly the rules of the file format.
template <class Group>
Group merge_group(const Group& defaults, const vl_json::Object& range) {
  if (range.empty()) return defaults;
  vl_json::Value merged = vl_json::write_record(defaults);
  vl_json::Object& members = merged.as_object();
  for (const vl_json::Member& m : range) {
    // A skipped null leaves the default's value in place.
    if (m.value.is_null() && !null_unsets(m.key)) continue;
    members.insert(m.key, m.value);
  }
  auto read = vl_json::read_record<Group>(members);
  // If the merged record cannot be read, the group falls back to the defaults as a whole; none of
  // the range's keys are kept.
  return read ? *std::move(read) : defaults;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The largest rectangle of `aspect` (width over height) centred in `pane`.
Rect fit_centred(const Rect& pane, double aspect) {
  double w = pane.width, h = pane.height;
  // A pane of 800 by 800 with aspect 16/9 keeps its width and gets height 450, moved down by 175.
  if (aspect < pane.width / pane.height) {
    w = pane.height * aspect;
  } else {
    h = pane.width / aspect;
  }
  return {pane.x + (pane.width - w) / 2, pane.y + (pane.height - h) / 2, w, h};
}

CameraPlacement split_screen(const vl_project::SplitScreenLayout& split, const CanvasLayout& canvas,
                             double camera_aspect) {
  const Rect& f = canvas.screen_frame;
  // Any direction other than the two known words splits along the longer side of the frame.
  const bool side_by_side = split.split_direction == "horizontal"   ? true
                            : split.split_direction == "vertical" ? false
                                                                  : f.width >= f.height;
  // The gap matches the smaller frame margin but is at least 2.5% of the canvas height, so the
  // panes stay apart when there is no padding.
  const double gap = std::max(0.025 * canvas.canvas.height, std::min(f.x, f.y));
  const double a = camera_aspect > 0 && std::isfinite(camera_aspect) ? camera_aspect : 1.0;
  const double length = side_by_side ? f.width : f.height;
  // share is the screen's part of the length left after the gap. A stored ratio may go down to
  // 0.2, while the automatic one gives the screen at least half.
  double share;
  if (split.split_screen_ratio01 && std::isfinite(*split.split_screen_ratio01)) {
    share = std::clamp(*split.split_screen_ratio01, 0.2, 0.8);
  } else {
    // natural is the length at which the camera fills the pane at its own aspect, capped at 40% of
    // the frame. For a 1600 by 900 frame, gap 50 and a 16/9 camera, natural is 1600 and the cap
    // makes it 640. share is then 1 - 640 / 1550, about 0.587, leaving 910 for the screen and 640
    // for the camera.
    const double natural = side_by_side ? a * f.height : f.width / a;
    const double camera_length = std::min(natural, 0.4 * length);
    share = std::clamp(1 - camera_length / std::max(length - gap, 0.000001), 0.5, 0.8);
  }
  const double available = length - gap;
  const double s = share * available;
  const double c = available - s;

  Rect screen_pane, camera_pane;
  if (side_by_side) {
    // Flipping puts the camera first, so the screen starts after the camera's length and the gap.
    screen_pane = {split.split_flip ? f.x + c + gap : f.x, f.y, s, f.height};
    camera_pane = {split.split_flip ? f.x : f.x + s + gap, f.y, c, f.height};
  } else {
    screen_pane = {f.x, split.split_flip ? f.y + c + gap : f.y, f.width, s};
    camera_pane = {f.x, split.split_flip ? f.y : f.y + s + gap, f.width, c};
  }

  // A pane wider than 2.5 to 1 (or taller than 1 to 2) gets a camera of that limit, centred.
  const double pane_aspect = camera_pane.width / std::max(camera_pane.height, 0.000001);
  const double q = std::clamp(pane_aspect, 0.5, 2.5);
  Rect camera;
  // A 1500 by 300 pane has aspect 5, so q is 2.5 and the camera becomes 750 by 300. Within the
  // limits q equals the pane's aspect and the other branch fills the pane.
  if (q < pane_aspect) {
    camera = {0, 0, camera_pane.height * q, camera_pane.height};
  } else {
    camera = {0, 0, camera_pane.width, camera_pane.width / q};
  }
  camera.x = camera_pane.x + (camera_pane.width - camera.width) / 2;
  camera.y = camera_pane.y + (camera_pane.height - camera.height) / 2;

  CanvasLayout screen = canvas;
  screen.screen_frame = screen_pane;
  // The content is fitted whole inside its pane, so the frame may be larger than the content in
  // one direction.
  screen.screen_content = fit_centred(screen_pane, canvas.content_aspect);
  return {camera, screen, true, screen_pane};
}

}  // namespace

vl_project::CameraOverlayLayout merge_layout_group(const vl_project::CameraOverlayLayout& defaults,
                                                   const vl_json::Object& range) {
  return merge_group(defaults, range);
}
vl_project::SplitScreenLayout merge_layout_group(const vl_project::SplitScreenLayout& defaults,
                                                 const vl_json::Object& range) {
  return merge_group(defaults, range);
}
vl_project::CutoutCameraLayout merge_layout_group(const vl_project::CutoutCameraLayout& defaults,
                                                  const vl_json::Object& range) {
  return merge_group(defaults, range);
}

namespace {

// The last enabled range with start <= t < end (the later of two overlapping ranges wins).
const vl_project::Layout* range_in_force(std::span<const vl_project::Layout> layouts, double t) {
  // Searching from the back makes the later list entry win, whatever the start times are.
  auto in_force = std::find_if(layouts.rbegin(), layouts.rend(), [t](const vl_project::Layout& l) {
    return !l.is_disabled && l.source_start_ms <= t && t < l.source_end_ms;
  });
  // The pointer leads into the caller's list; layout_at depends on that to work out the index.
  return in_force == layouts.rend() ? nullptr : &*in_force;
}

ResolvedLayout merged(const vl_project::LayoutConfig& defaults, const vl_project::Layout& range) {
  // All three groups are merged whatever the type, because a cutout layout also reads overlay
  // settings.
  return {range.type, merge_layout_group(defaults.camera_overlay, range.camera_overlay),
          merge_layout_group(defaults.split_screen, range.split_screen),
          merge_layout_group(defaults.cutout_camera, range.cutout_camera)};
}

ResolvedLayout default_layout(const vl_project::LayoutConfig& defaults) {
  return {defaults.type, defaults.camera_overlay, defaults.split_screen, defaults.cutout_camera};
}

}  // namespace

ResolvedLayout camera_layout_at(const vl_project::LayoutConfig& defaults,
                                std::span<const vl_project::Layout> layouts, double t) {
  const vl_project::Layout* range = range_in_force(layouts, t);
  return range ? merged(defaults, *range) : default_layout(defaults);
}

ResolvedLayouts resolve_layouts(const vl_project::LayoutConfig& defaults, std::span<const vl_project::Layout> layouts) {
  ResolvedLayouts out{default_layout(defaults), {}};
  out.ranges.reserve(layouts.size());
  // Disabled ranges are merged too, so that ranges[i] always belongs to layouts[i].
  for (const auto& range : layouts) out.ranges.push_back(merged(defaults, range));
  return out;
}

const ResolvedLayout& layout_at(const ResolvedLayouts& resolved, std::span<const vl_project::Layout> layouts,
                                double t) {
  // layouts has to be the list that was given to resolve_layouts, since the position found in it
  // indexes the merged results. The returned reference points into resolved and lives no longer
  // than it.
  const vl_project::Layout* range = range_in_force(layouts, t);
  if (!range) return resolved.defaults;
  const auto i = static_cast<std::size_t>(range - layouts.data());
  // An index past the merged results, as when the list has grown since, yields the defaults.
  return i < resolved.ranges.size() ? resolved.ranges[i] : resolved.defaults;
}

CameraPlacement camera_layout_geometry(const ResolvedLayout& layout, const CanvasLayout& canvas,
                                       double camera_aspect) {
  const auto& overlay = layout.camera_overlay;
  if (layout.type == "screen-only") return {NoCamera{}, canvas, true, std::nullopt};
  // The camera gets exactly the canvas rectangle; add_camera_layer compares for equality to
  // recognise this case.
  if (layout.type == "fullscreen-camera") return {canvas.canvas, canvas, false, std::nullopt};
  if (layout.type == "split-screen") return split_screen(layout.split_screen, canvas, camera_aspect);
  if (layout.type == "cutout-camera") {
    const auto& cutout = layout.cutout_camera;
    const double aspect = cutout.cutout_camera_aspect_ratio && *cutout.cutout_camera_aspect_ratio > 0
                              ? *cutout.cutout_camera_aspect_ratio
                              : overlay.overlay_camera_aspect_ratio;
    // A cutout rests on the bottom edge (y is 1.0) and moves only sideways. Its padding comes from
    // the overlay group, as does its aspect when it has no positive one of its own.
    return {FloatingCamera{cutout.cutout_camera_size_ratio01, overlay.overlay_camera_padding_ratio01, aspect,
                           cutout.cutout_camera_zoomed_scale, clamp01(cutout.cutout_camera_position_x01), 1.0},
            canvas, true, std::nullopt};
  }
  // "camera-overlay", and every type this program does not know.
  const double aspect = overlay.overlay_camera_aspect_ratio > 0 ? overlay.overlay_camera_aspect_ratio : 1.0;
  return {FloatingCamera{overlay.overlay_camera_size_ratio01, overlay.overlay_camera_padding_ratio01, aspect,
                         overlay.overlay_zoomed_camera_scale, clamp01(overlay.overlay_camera_position01.x),
                         clamp01(overlay.overlay_camera_position01.y)},
          canvas, true, std::nullopt};
}

}  // namespace vl_session
