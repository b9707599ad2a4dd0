#pragma once
// The camera recording as one layer: a floating bubble, a fixed part of the canvas or the
// whole canvas, smoothed when layouts change, cropped to its box or to the tracked face.

#include <optional>
#include <vector>

#include "vl_project/value_records.h"
#include "vl_render/camera_grade.h"
#include "vl_render/frame.h"
#include "vl_session/camera_layouts.h"
#include "vl_session/layer_builders.h"

namespace vl_session {

struct EditSession;

// The camera's rectangle on the canvas before smoothing; nothing without a camera. A floating
// bubble stays inside the visible part of the (zoomed) screen.
std::optional<vl_project::Rect> camera_canvas_rect(const CameraPlacement& geometry, bool zoom_active,
                                                   const vl_project::Rect& zoomed_screen);

// `crop` (fractions of a tw x th picture) narrowed around its centre to `box_aspect`.
vl_project::Rect cover_crop(const vl_project::Rect& crop, double box_aspect, double tw, double th);

// The project's grade (wheels and sliders as the style panel stores them; wheels are red,
// green, blue, master) clamped and rescaled into shader units; the neutral ColorGrade gives the
// neutral grade.
vl_render::CameraGrade camera_grade_from(const vl_project::ColorGrade& grade, double lut_mix, double grain,
                                         double sharpen, float seed);

// The camera layer's grade for a frame showing `source_ms` of the recording: `grade` is the
// project's (the neutral grade when absent), the table's mix is `lut_intensity` only when a
// table is present. Nothing when the result is neutral.
std::optional<vl_render::CameraGrade> camera_layer_grade(const std::optional<vl_project::ColorGrade>& grade,
                                                         bool has_table, double lut_intensity, double grain,
                                                         double sharpen, double source_ms);

struct FramePose;

// Moves the camera's box and the tracked face to the frame of `pose`, keeping in it the box
// (none when no camera is drawn) and the part of the camera's picture it shows.
void advance_camera(EditSession& session, FramePose& pose);

// The camera layer of the box `pose` holds; nothing without one. Moves no spring.
void add_camera_layer(EditSession& session, const FramePose& pose,
                      const std::optional<vl_render::DropShadow>& screen_shadow, std::vector<vl_render::Layer>& out);

}  // namespace vl_session
