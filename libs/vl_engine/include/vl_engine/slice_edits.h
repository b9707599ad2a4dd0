#pragma once
// The edits of a scene's footage. Each takes the slice list, leaves it untouched and returns a
// new list with at most one change; when the change does not apply (an index outside the list,
// a cut too close to an edge, slices that do not meet) the result is an exact copy.

#include "vl_project/slice.h"

#include <cstddef>
#include <vector>

namespace vl_engine::timeline {

// Cuts the slice under a timeline time in two. The cut's source time u must lie more than 1 ms
// inside the slice's source range, so a title card (u is its start) and times outside the
// timeline change nothing:
//   | A (id, transition)      |  ->  | A (id, transition) | B (new id) |
//              ^time                                       ^u
std::vector<vl_project::Slice> split_slice_at(const std::vector<vl_project::Slice>& slices, double output_ms);

// The slice plays start .. max(start + 1, end); when one of the two is not a number the other
// is taken. The range is not compared with the recording.
std::vector<vl_project::Slice> with_slice_range(const std::vector<vl_project::Slice>& slices, std::size_t index,
                                                double start_ms, double end_ms);

std::vector<vl_project::Slice> without_slice(const std::vector<vl_project::Slice>& slices, std::size_t index);

// timeScale = 1 / max(speed, 0.01): a speed below 0.01 (zero, negative, NaN) counts as 0.01.
std::vector<vl_project::Slice> with_slice_speed(const std::vector<vl_project::Slice>& slices, std::size_t index,
                                                double speed);

// Joins the slice with the next when its end and the next's start are less than 1 ms apart; the
// first slice's id and settings stay, the second's are dropped.
std::vector<vl_project::Slice> merge_with_next(const std::vector<vl_project::Slice>& slices, std::size_t index);

}  // namespace vl_engine::timeline
