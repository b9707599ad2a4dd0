/*
 * Writes a double in the fewest characters that read back as the same value.
 */
#include "app/shortest_number.h"

#include <charconv>

namespace vorelle {

std::string shortest_number(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

}  // namespace vorelle
