#pragma once
// The names of the background panel's ready-made gradients (gradient_preset in config.h gives
// each one's gradient), in the order the panel shows them.

#include <string_view>
#include <vector>

namespace vl_project {

std::vector<std::string_view> gradient_preset_names();

}  // namespace vl_project
