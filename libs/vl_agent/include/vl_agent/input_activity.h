#pragma once
// The recording's keyboard and mouse log condensed once per agent turn: where the user typed,
// where they clicked and where nothing happened for a while. Times are source milliseconds of
// the recording; the activity tool places them on the timeline.

#include <cstdint>
#include <span>
#include <vector>

namespace vl_agent::tools {

// At least 3 key presses, none more than 1.5 s after the one before.
struct TypingStretch {
  double start_ms = 0;  // 200 ms before the first press, not before 0
  double end_ms = 0;    // 400 ms after the last press, not after the recording's end
  std::uint64_t count = 0;
  friend bool operator==(const TypingStretch&, const TypingStretch&) = default;
};

// At least 1.5 s without input, 500 ms away from the input around it (none at the recording's
// start and end).
struct IdleStretch {
  double start_ms = 0;
  double end_ms = 0;
  friend bool operator==(const IdleStretch&, const IdleStretch&) = default;
};

struct InputActivity {
  std::vector<TypingStretch> typing;
  std::vector<double> clicks;  // ascending
  std::vector<IdleStretch> idle;
  friend bool operator==(const InputActivity&, const InputActivity&) = default;
};

// `keys`: key presses, `clicks`: mouse-button presses, `others`: every other event (cursor
// samples); in any order. A `duration_ms` that is no number leaves the typing stretches
// unbounded at the end and gives no idle stretch at the end.
InputActivity summarize_activity(std::span<const double> keys, std::span<const double> clicks,
                                 std::span<const double> others, double duration_ms);

}  // namespace vl_agent::tools
