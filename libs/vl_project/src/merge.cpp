#include "vl_project/merge.h"

namespace vl_project::merge {

std::vector<TranscriptItem> keep_items_before(const std::vector<TranscriptItem>& items, double t_ms) {
  std::vector<TranscriptItem> kept;
  for (const TranscriptItem& item : items)
    if (item.start_ms < t_ms) kept.push_back(item);
  return kept;
}

void append_items_shifted(std::vector<TranscriptItem>& items, const std::vector<TranscriptItem>& added,
                          double offset_ms) {
  items.reserve(items.size() + added.size());
  for (const TranscriptItem& item : added) {
    TranscriptItem& shifted = items.emplace_back(item);
    shifted.start_ms += offset_ms;
    shifted.end_ms += offset_ms;
  }
}

}  // namespace vl_project::merge
