#pragma once
// Ranges the model names on the output timeline, turned into the source ranges the project
// stores, and the reading of one {start_ms, end_ms} element of a tool's range list.

#include "vl_core/result.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/value.h"

#include <span>
#include <string>
#include <utility>

namespace vl_agent::tools {

struct SourceRange {
  double start_ms = 0;
  double end_ms = 0;
  friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

// Both times held to the timeline; the result lasts at least 1 ms. The end is looked up half a
// millisecond early so that an end on a slice boundary stays in the slice that ends there.
vl::Result<SourceRange, std::string> parse_range(std::span<const vl_engine::TimelineSegment> segments,
                                                 double start_ms, double end_ms);

// One element {start_ms, end_ms} of a range list, both finite numbers.
vl::Result<std::pair<double, double>, std::string> read_range(const vl_json::Value& element);

// Milliseconds rounded to whole ones, halves away from zero: the times of the tools' replies.
double whole_ms(double ms);

}  // namespace vl_agent::tools
