#pragma once
// When the program logged a line, on the wall clock the test reads too: its log's lines begin
// with the time in UTC ("2026-12-30T21:01:09.733657Z").

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace vorelle::testing {

// The time of the first line of `log` that holds `text`, in seconds since midnight; none
// without such a line.
inline std::optional<double> logged_at(const std::string& log, const std::string& text) {
  const auto at = log.find(text);
  if (at == std::string::npos) return std::nullopt;
  const auto line = log.rfind('\n', at);
  const std::string stamp = log.substr(line == std::string::npos ? 0 : line + 1, 27);
  int h = 0, m = 0;
  double sec = 0;
  if (std::sscanf(stamp.c_str(), "%*4d-%*2d-%*2dT%2d:%2d:%lfZ", &h, &m, &sec) != 3) return std::nullopt;
  return h * 3600.0 + m * 60.0 + sec;
}

// Now on the wall clock, in seconds since midnight (UTC, as the log writes it).
inline double seconds_of_day() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
}

}  // namespace vorelle::testing
