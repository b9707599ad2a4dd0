/*
 * Gives each colour wheel a way to read its part of the grade as a copy and to change it in place
 * through a reference, then ties both to the wheel's range in one table.
 */
#include "app/editor/panels/sidebar/color_wheels.h"

namespace vorelle::sidebar {

using vl_project::ColorGrade;
using vl_project::GradeWheel;

GradeWheel lift_value(const ColorGrade& g) { return g.lift; }
// The reference points into g, so it is valid only as long as that grade is.
GradeWheel& lift_value_mut(ColorGrade& g) { return g.lift; }
GradeWheel gamma_value(const ColorGrade& g) { return g.gamma; }
GradeWheel& gamma_value_mut(ColorGrade& g) { return g.gamma; }
GradeWheel gain_value(const ColorGrade& g) { return g.gain; }
GradeWheel& gain_value_mut(ColorGrade& g) { return g.gain; }
GradeWheel offset_value(const ColorGrade& g) { return g.offset; }
GradeWheel& offset_value_mut(ColorGrade& g) { return g.offset; }

// Neutral isn't 0 for each wheel: Gain rests at 1 and Offset at 25.
const std::array<ColorWheelSpec, 4> COLOR_WHEELS = {{
    {-1, 1, "Lift", lift_value, lift_value_mut, 0, 0.0025},
    {-1, 1, "Gamma", gamma_value, gamma_value_mut, 0, 0.0025},
    {0, 4, "Gain", gain_value, gain_value_mut, 1, 0.0025},
    {-25, 75, "Offset", offset_value, offset_value_mut, 25, 0.05},
}};

}  // namespace vorelle::sidebar
