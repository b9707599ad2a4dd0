#pragma once
// What the join of two recordings reports to the merge of their projects. Times in ms.

#include <optional>
#include <utility>
#include <vector>

namespace vl_recording::merge {

struct JoinOutcome {
  // Where the second recording's microphone audio begins in the joined microphone file, when
  // the second had one.
  std::optional<double> second_mic_start_ms;
  std::vector<std::pair<double, double>> camera_fill;  // (start, end) of black camera filler
  double first_ms = 0;   // the first recording's screen video before the join
  double second_ms = 0;  // the second's
  double unix_shift_ms = 0;  // added to the second recording's Unix times (marker dates)
  bool joined_microphone = false;
  bool joined_system_audio = false;
  bool reframed = false;  // the joined frame is laid out in parts: the project's crop no longer fits
  friend bool operator==(const JoinOutcome&, const JoinOutcome&) = default;
};

}  // namespace vl_recording::merge
