#pragma once
// Small slice lists for the timeline tests.

#include "vl_project/slice.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vl_engine::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline vl_project::Slice recorded(std::string id, double start, double end, double time_scale = 1) {
  vl_project::Slice s;
  s.id = std::move(id);
  s.source_start_ms = start;
  s.source_end_ms = end;
  s.time_scale = time_scale;
  return s;
}

inline vl_project::Slice card(std::string id, double source_ms, double duration_ms) {
  vl_project::Slice s = recorded(std::move(id), source_ms, source_ms + 12345, 3);  // end and scale unused
  s.card = vl_project::Card{duration_ms, std::nullopt};
  return s;
}

// (0..1000 at 1), (5000..6000 at 0.5), a 2000 ms card at 4200, (7000..8000 at 2).
inline std::vector<vl_project::Slice> four_slices() {
  return {recorded("a", 0, 1000), recorded("b", 5000, 6000, 0.5), card("c", 4200, 2000),
          recorded("d", 7000, 8000, 2)};
}

}  // namespace vl_engine::testing
