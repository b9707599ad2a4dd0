#pragma once
// The camera grade's row of colour wheels (Lift, Gamma, Gain, Offset): a disc that sets the
// wheel's colour push from the pointer, with its master value as a drag number below. The
// wheel and the number together make one undo step per gesture.

#include "app/editor/panels/sidebar/color_wheels.h"
#include "ui/context.h"
#include "ui/painter.h"
#include "vl_project/config.h"

#include <array>
#include <functional>
#include <span>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

using Push = std::array<double, 3>;  // r, g, b; the parts sum to 0, 0.5 the largest at the rim

// The push of a pointer at `t` = (pointer − centre) / radius, y down: red at the top, green
// at the lower right, blue at the lower left; a pointer outside the rim counts as on it.
Push push_from_pointer(ui::Vec2 t);
// Where the puck of a push sits, in radii from the centre (the inverse, kept inside the rim).
ui::Vec2 puck_from_push(const Push& push);
// The disc's rim colour at step j of 48: hue j / 48, saturation 0.65, value 0.85 on a dark
// theme and 0.95 on a light one.
ui::Rgba wheel_rim_color(std::size_t j, bool dark);

// Neutral numbers and no kept keys: the camera is then shown ungraded, and the grade is not
// stored at all.
bool is_neutral_grade(const vl_project::ColorGrade& grade);
// Edits the camera's grade, made neutral first when there is none; a grade left neutral is removed.
void edit_grade(vl_project::CameraConfig& camera, const std::function<void(vl_project::ColorGrade&)>& edit);
// Writes one wheel's quadruple into the camera's grade through edit_grade.
void write_wheel(vl_project::CameraConfig& camera, const ColorWheelSpec& wheel, const vl_project::GradeWheel& value);

struct WheelSizes {
  float cell_width = 0, cell_height = 0, diameter = 0;
};
// The camera style panel's sizes for a sidebar `width` wide.
WheelSizes wheel_sizes(float sidebar_width);

// The four wheels of `wheels`, one per cell left to right, over `grade` (the camera's, or the
// neutral grade).
void grade_wheels(ui::Context& ctx, const editor::EditorView& view, std::span<const ColorWheelSpec> wheels,
                  const vl_project::ColorGrade& grade, WheelSizes sizes);

}  // namespace vorelle::sidebar
