#pragma once

#include <optional>
#include <string_view>

namespace vl_engine::camera {

// The width-to-height ratio written as "16:9" or "4/3" (blanks around the numbers allowed);
// none for "auto", for a zero or negative part and for anything else.
std::optional<double> parse_aspect_ratio(std::string_view text);

}  // namespace vl_engine::camera
