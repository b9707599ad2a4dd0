#pragma once
// The executor of the item tools: masks, camera layouts, the recorded audio, music, narration
// takes and the removal of any of them, all on the first scene of the context's project.

#include "vl_agent/time_range.h"
#include "vl_agent/tool_entry.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vl_agent::items {

// The answer for one of the eleven item tool names (compared byte for byte); none for any other
// name, which is left to the next executor.
std::optional<tools::ToolResult> run_item_tool(tools::ToolContext& context, std::string_view name,
                                               const vl_json::Value& input);

// The new source range of an update tool's optional start_ms and end_ms; none when neither is
// given. A time left out is taken from where the item now shows on the timeline (0 when it shows
// nowhere), and the pair goes through tools::parse_range.
vl::Result<std::optional<tools::SourceRange>, std::string> read_update_range(
    std::span<const vl_engine::TimelineSegment> segments, const vl_json::Value& input, double source_start_ms,
    double source_end_ms);

// The rectangles of the mask tools' "areas" in recording pixels, in order; empty when "areas" is
// missing or no list. The first area that cannot be read ends the reading with its error.
vl::Result<std::vector<vl_project::Rect>, std::string> read_areas(const vl_json::Value& input, double frame_width,
                                                                  double frame_height);

}  // namespace vl_agent::items
