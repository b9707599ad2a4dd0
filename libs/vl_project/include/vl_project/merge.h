#pragma once
// Transcript list operations used when one recording is appended to another.

#include "vl_project/transcript.h"

#include <vector>

namespace vl_project::merge {

// The items that start before `t_ms`, in order.
std::vector<TranscriptItem> keep_items_before(const std::vector<TranscriptItem>& items, double t_ms);
// Appends `added` in order, each moved later by `offset_ms`; nothing else of an item changes.
void append_items_shifted(std::vector<TranscriptItem>& items, const std::vector<TranscriptItem>& added,
                          double offset_ms);

}  // namespace vl_project::merge
