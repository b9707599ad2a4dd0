#pragma once
// Background colours drawn from the clock: a hue from the nanoseconds since 1970, at value 0.8
// and saturation 0.75, so every draw is a usable, not too loud colour.

#include <chrono>
#include <cstdint>
#include <string>

namespace vorelle::sidebar {

// Nanoseconds since 1970 of `now`, 0 for a clock set before it.
std::uint64_t nanoseconds_since_epoch(std::chrono::system_clock::time_point now);

// "#rrggbb" in lower case; a clock set before 1970 gives the hue 14.
std::string random_color(std::chrono::system_clock::time_point now);

}  // namespace vorelle::sidebar
