#pragma once
// The item tools that run_item_tool dispatches to, one group a file, and the readers of the
// first scene's stored lists they share.

#include "vl_agent/span_check.h"
#include "vl_agent/tool_entry.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_agent::items {

// A flag argument: only JSON true or false counts.
inline std::optional<bool> flag_member(const vl_json::Value& input, std::string_view name) {
  const vl_json::Value* v = input.find(name);
  if (!v || !v->is_bool()) return std::nullopt;
  return v->as_bool();
}

// A newly chosen track in a project whose music was nearly silent becomes audible under a voice.
inline void make_audible(vl_project::AudioConfig& audio) {
  if (audio.background_audio_volume < 0.2) audio.background_audio_volume = 0.3;
}

using tools::ToolContext;
using tools::ToolResult;

ToolResult remove_tool(ToolContext& context, const vl_json::Value& input);    // item_tools.cpp
ToolResult add_mask_tool(ToolContext& context, const vl_json::Value& input);  // mask_tools.cpp
ToolResult update_mask_tool(ToolContext& context, const vl_json::Value& input);
ToolResult add_layout_tool(ToolContext& context, const vl_json::Value& input);  // layout_tools.cpp
ToolResult update_layout_tool(ToolContext& context, const vl_json::Value& input);
ToolResult set_audio_detached_tool(ToolContext& context, const vl_json::Value& input);  // audio_item_tools.cpp
ToolResult update_audio_tool(ToolContext& context, const vl_json::Value& input);
ToolResult set_music_tool(ToolContext& context, const vl_json::Value& input);  // music_tools.cpp
ToolResult add_music_tool(ToolContext& context, const vl_json::Value& input);
ToolResult add_narration_tool(ToolContext& context, const vl_json::Value& input);  // narration_tools.cpp
ToolResult update_narration_tool(ToolContext& context, const vl_json::Value& input);

// The start of an update of a mask or camera layout: the item named by the call's required
// "id" among `spans` (the first scene's items of its kind, in stored order, so that `index` is
// its place in the list too), and its new source range by read_update_range, checked against
// the other spans; no range when it stays. "no {kind} {id}" when no span has the id.
struct ItemUpdate {
  std::size_t index = 0;
  std::optional<tools::SourceRange> range;

  template <class Item>
  void move(Item& item) const {
    if (!range) return;
    item.source_start_ms = range->start_ms;
    item.source_end_ms = range->end_ms;
  }
};
vl::Result<ItemUpdate, std::string> item_update(const vl_project::Project& project, const vl_json::Value& input,
                                                const std::vector<tools::ItemSpan>& spans, std::string_view kind);

// The stored lists of the first scene as an edit may write them back: an unreadable list is an
// error, so that no tool overwrites what it could not read (item_lists.cpp).
vl::Result<std::optional<std::vector<vl_project::AudioClip>>, std::string> editable_audio_clips(
    const vl_project::Scene& scene);
// vl_engine::lanes::music_parts (with the implied "music" part) once the stored list is readable.
vl::Result<std::vector<vl_project::MusicClip>, std::string> editable_music_parts(
    const vl_project::Project& project, std::span<const vl_engine::TimelineSegment> segments);

}  // namespace vl_agent::items
