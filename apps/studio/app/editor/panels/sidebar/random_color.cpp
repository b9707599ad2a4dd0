#include "app/editor/panels/sidebar/random_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::sidebar {

std::uint64_t nanoseconds_since_epoch(std::chrono::system_clock::time_point now) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
}

std::string random_color(std::chrono::system_clock::time_point now) {
  // A clock set before 1970 draws as if it read 1 ns, which gives the hue 14.
  const std::uint64_t n = now < std::chrono::system_clock::time_point{} ? 1 : nanoseconds_since_epoch(now);
  // One step of a 64-bit linear congruential generator (wrapping), its high bits as the hue.
  const double hue = static_cast<double>(((n * 6364136223846793005ULL + 1442695040888963404ULL) >> 33) % 360);
  constexpr double kChroma = 0.6, kLift = 0.2;
  // Per sixth of the hue circle: which channel carries the chroma, the ramp x and nothing.
  enum Part { C, X, Z };
  constexpr Part kSextants[6][3] = {{C, X, Z}, {X, C, Z}, {Z, C, X}, {Z, X, C}, {X, Z, C}, {C, Z, X}};
  const double x = kChroma * (1 - std::abs(std::fmod(hue / 60, 2) - 1));
  const double value_of[3] = {kChroma, x, 0};
  const auto& sextant = kSextants[static_cast<int>(hue / 60)];
  const double r = value_of[sextant[0]], g = value_of[sextant[1]], b = value_of[sextant[2]];
  const auto byte = [](double c) { return static_cast<unsigned>(std::clamp((c + kLift) * 255, 0.0, 255.0)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(r), byte(g), byte(b));
  return text;
}

}  // namespace vorelle::sidebar
