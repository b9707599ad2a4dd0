/*
 * Turns milliseconds into display text by rounding once to hundredths, then splitting with
 * whole-number division.
 */
#include "app/editor/transport_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace vorelle::editor {

std::string transport_time(double ms) {
  // Rounded to hundredths before splitting, so 59,999 ms reads 1:00.00 rather than 0:60.00.
  constexpr double kMostHundredths = 6000.0 * std::numeric_limits<std::uint32_t>::max();
  // A negative time shows as 0:00.00; the cap keeps the minutes within 32 bits.
  const double hundredths = std::min(std::round(std::max(ms, 0.0) / 10.0), kMostHundredths);
  const auto whole = static_cast<std::uint64_t>(hundredths);
  // 65,300 ms is 6530 hundredths: 1 minute, rest 530, so 1:05.30.
  const auto m = static_cast<std::uint32_t>(whole / 6000);
  const auto rest = static_cast<unsigned>(whole % 6000);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%u:%02u.%02u", m, rest / 100, rest % 100);
  return buf;
}

}  // namespace vorelle::editor
