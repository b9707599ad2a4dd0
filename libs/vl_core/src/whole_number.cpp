#include "vl_core/whole_number.h"

#include <cstdio>

namespace vl {

std::string whole_number(double v) {
  // 309 digits for the largest double, its sign and the terminator.
  char text[320];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace vl
