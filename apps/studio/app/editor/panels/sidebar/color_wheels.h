#pragma once
// The camera section's colour wheels: each reads one field of the colour grade (three numbers
// for the puck's colour shift, then the master value under the wheel) and writes it back.

#include "vl_project/value_records.h"

#include <array>
#include <string_view>

namespace vorelle::sidebar {

using WheelValue = vl_project::GradeWheel (*)(const vl_project::ColorGrade&);
using WheelValueMut = vl_project::GradeWheel& (*)(vl_project::ColorGrade&);

vl_project::GradeWheel lift_value(const vl_project::ColorGrade& g);
vl_project::GradeWheel& lift_value_mut(vl_project::ColorGrade& g);
vl_project::GradeWheel gamma_value(const vl_project::ColorGrade& g);
vl_project::GradeWheel& gamma_value_mut(vl_project::ColorGrade& g);
vl_project::GradeWheel gain_value(const vl_project::ColorGrade& g);
vl_project::GradeWheel& gain_value_mut(vl_project::ColorGrade& g);
vl_project::GradeWheel offset_value(const vl_project::ColorGrade& g);
vl_project::GradeWheel& offset_value_mut(vl_project::ColorGrade& g);

// Range, neutral value and drag step are those of the master value.
struct ColorWheelSpec {
  double min, max;
  std::string_view name;
  WheelValue value;
  WheelValueMut value_mut;
  double neutral;
  double drag_step;
};

extern const std::array<ColorWheelSpec, 4> COLOR_WHEELS;  // Lift, Gamma, Gain, Offset

}  // namespace vorelle::sidebar
