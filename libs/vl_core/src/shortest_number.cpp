#include "vl_core/shortest_number.h"

#include <charconv>

namespace vl {

std::string shortest_number(double v) {
  char text[32];  // the longest shortest form of a double is 24 characters
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

}  // namespace vl
