/*
 * Compares a grade with the defaults, ignoring its grain seed.
 */
#include "vl_render/camera_grade.h"

namespace vl_render {

bool CameraGrade::is_neutral() const {
  CameraGrade neutral;
  neutral.grain_seed = grain_seed;
  return *this == neutral;
}

}  // namespace vl_render
