#pragma once
// The frontal-face cascade built into the library (OpenCV's XML form).

#include <string_view>

namespace vl_vision {

std::string_view face_model_data();

}  // namespace vl_vision
