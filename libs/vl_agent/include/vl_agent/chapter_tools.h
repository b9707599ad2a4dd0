#pragma once
// The chapter tools (get_chapters, set_chapters, add_chapter, update_chapter, remove_chapter)
// and the helpers they stand on. Chapters are stored anchored to the recording or to a title
// card and spoken of to the model in timeline milliseconds.

#include "vl_agent/tool_entry.h"
#include "vl_engine/chapters.h"
#include "vl_project/chapters.h"
#include "vl_project/scene.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::tools {

// A new chapter at timeline time t of the scene, anchored where t falls; a time off the
// timeline (t < 0, t at or past its end, NaN; any t without a scene) fails with
// "start_ms must be on the timeline, 0 to {length}".
vl::Result<vl_project::Chapter, std::string> require_timeline_time(const vl_project::Scene* scene, std::string title,
                                                                   double t);

}  // namespace vl_agent::tools

namespace vl_agent::chapters {

// The answer for one of the five chapter tool names (compared byte for byte); none for any
// other name.
std::optional<tools::ToolResult> run_chapter_tool(tools::ToolContext& context, std::string_view name,
                                                  const vl_json::Value& input);

// The stored chapters that reach the timeline, in time order.
std::vector<vl_engine::TimelineChapter> chapters_on_timeline(const vl_project::Scene& scene);

// Stores the list and answers {"chapters": [{id, title, start_ms}], "warnings": [...]}.
tools::ToolOutput save_chapters(vl_project::Scene& scene, std::vector<vl_project::Chapter> chapters,
                                std::string summary);

}  // namespace vl_agent::chapters
