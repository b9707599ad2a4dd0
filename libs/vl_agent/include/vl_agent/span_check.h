#pragma once
// The rule that zooms, masks and camera layouts share: each lasts at least 0.5 s of source time
// and none overlaps another of its kind in the first scene.

#include "vl_agent/time_range.h"
#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_project/item_spans.h"
#include "vl_project/project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::tools {

using vl_project::ItemSpan;

// Nothing when [start_ms, end_ms) is long enough and overlaps no span but `skip_id`'s (touching
// ends do not overlap); else the message naming `kind` and the first span in the way, with
// where it shows on the timeline.
vl::Result<void, std::string> check_range_free(const vl_project::Project& project, const std::vector<ItemSpan>& spans,
                                               std::string_view kind, double start_ms, double end_ms,
                                               std::optional<std::string_view> skip_id = std::nullopt);

// The source range of a new item from the required "start_ms" and "end_ms" (timeline times, also
// returned as given for the tool's summary), checked against `spans` like check_range_free.
struct NewItemRange {
  double start_ms = 0;
  double end_ms = 0;
  SourceRange source;
};
vl::Result<NewItemRange, std::string> new_item_range(const vl_project::Project& project, const vl_json::Value& input,
                                                     const std::vector<ItemSpan>& spans, std::string_view kind);

// The spans of the first scene's zooms, masks and camera layouts, in stored order; the first
// scene must exist.
std::vector<ItemSpan> zoom_ranges(const vl_project::Project& project);
std::vector<ItemSpan> mask_ranges(const vl_project::Project& project);
std::vector<ItemSpan> layout_ranges(const vl_project::Project& project);

}  // namespace vl_agent::tools
