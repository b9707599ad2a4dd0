/*
 * Runs a tool call by asking a list of executors in turn until one answers. An error puts the
 * project back as it was before the call, and a reported change has the audio lanes packed again.
 * The rest are helpers for the tools: access to the host and the first scene, the place of a
 * source range on the timeline, and the reading of titles and areas.
 */
#include "vl_agent/tool_entry.h"

#include "document_tools.h"
#include "host_tools.h"

#include "vl_agent/answer_tools.h"
#include "vl_agent/chapter_tools.h"
#include "vl_agent/item_tools.h"
#include "vl_agent/layer_tools.h"
#include "vl_agent/recording_tools.h"
#include "vl_agent/timeline_edit_tools.h"
#include "vl_agent/tool_args.h"
#include "vl_agent/zoom_tools.h"
#include "vl_core/unicode.h"
#include "vl_engine/lane_packing.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

// The executors in the order they are asked; the tool issues add theirs ahead of the default.
std::optional<ToolResult> unknown_tool(ToolContext&, std::string_view name, const pj::Value&) {
  // Answers to every name, so it has to stay last in the table: an executor placed after it would
  // not be asked.
  return ToolResult(vl::Err("unknown tool " + std::string(name)));
}

// A project tool answering to one exact name.
Executor named(std::string_view tool, ToolResult (*run)(ToolContext&, const pj::Value&)) {
  // An empty optional means "not my tool, ask the next", while an error inside the result is an
  // answer and ends the search. The closure keeps `tool` as a view, so the name must outlive the
  // executor, as the literals in the table do.
  return [tool, run](ToolContext& context, std::string_view name, const pj::Value& input) -> std::optional<ToolResult> {
    if (name != tool) return std::nullopt;
    return run(context, input);
  };
}

const Executor kExecutors[] = {
    items::run_item_tool,
    layers::run_layer_tool,
    chapters::run_chapter_tool,
    run_get_project,
    run_get_config,
    run_patch_project,
    named("cut", cut_tool),
    named("set_speed", set_speed_tool),
    named("split", split_tool),
    named("seek", seek_tool),
    named("add_zoom", add_zoom_tool),
    named("update_zoom", update_zoom_tool),
    named("add_auto_zooms", add_auto_zooms_tool),
    named("undo_answers", undo_answers_tool),
    named("transcribe", transcribe_tool),
    named("open_export", open_export_tool),
    named("get_transcript", get_transcript_tool),
    named("get_activity", get_activity_tool),
    named("get_motion", get_motion_tool),
    named("view_frames", view_frames_tool),
    named("get_options", get_options_tool),
    named("apply_preset", apply_preset_tool),
    named("search_photos", search_photos_tool),
    named("use_photo", use_photo_tool),
    named("search_music", search_music_tool),
    named("use_music", use_music_tool),
    named("favorite_music", favorite_music_tool),
    named("import_file", import_file_tool),
    unknown_tool,
};

void repack_audio_lanes(vl_project::Project& project) {
  // Only the first scene's slices shape the lanes. The empty case is handled because a tool may
  // have changed the scenes since run_tool_with checked them, and front() on an empty vector is
  // undefined.
  const std::vector<vl_engine::TimelineSegment> segments =
      project.scenes.empty() ? std::vector<vl_engine::TimelineSegment>()
                             : vl_engine::timeline::build_segments(project.scenes.front().slices);
  vl_engine::lanes::pack_audio_lanes(project, segments);
}

}  // namespace

ToolResult run_tool(ToolContext& context, std::string_view name, const pj::Value& input) {
  return run_tool_with(context, name, input, kExecutors);
}

ToolResult run_tool_with(ToolContext& context, std::string_view name, const pj::Value& input,
                         std::span<const Executor> executors) {
  // Tested before any executor runs, so the tools reached from here can start with scenes.front().
  if (context.project.scenes.empty()) return vl::Err(std::string(kNoScene));
  // A tool may fail after writing part of its edit; the model is told it failed, so the
  // project must not keep the half.
  vl_project::Project before = context.project.clone();
  std::optional<ToolResult> answer;
  for (const Executor& executor : executors)
    if ((answer = executor(context, name, input))) break;
  // kExecutors ends in a catch-all, but a span passed in by another caller need not.
  if (!answer) answer = unknown_tool(context, name, input);
  // The optional is filled by now; `*answer` is the result inside it, so this asks whether the
  // tool failed.
  if (!*answer) {
    // Only the project is put back. Anything else the tool changed in the context, or had the host
    // do, stays.
    context.project = std::move(before);
  } else if ((*answer)->project_changed) {
    // Depends on the tool's own flag: an edit answered through ToolOutput::read would leave the
    // lanes as they were.
    repack_audio_lanes(context.project);
  }
  return std::move(*answer);
}

// Returns the same kind of answer as an executor, so a group of tools can be offered as one. The
// first entry with the name wins.
std::optional<ToolResult> run_named(std::span<const NamedTool> table, ToolContext& context, std::string_view name,
                                    const pj::Value& input) {
  for (const NamedTool& tool : table)
    if (tool.name == name) return tool.run(context, input);
  return std::nullopt;
}

vl::Result<Host*, std::string> require_host(const ToolContext& context) {
  if (!context.host) return vl::Err(std::string(kNoHost));
  // The pointer is borrowed from the context and must not be deleted by the caller.
  return context.host.get();
}

vl::Result<const std::vector<vl_project::Slice>*, std::string> first_scene_slices(const vl_project::Project& project) {
  if (project.scenes.empty()) return vl::Err(std::string(kNoScene));
  // Points into the project, so it holds only until the scenes are replaced or their vector
  // reallocates.
  return &project.scenes.front().slices;
}

// Gives the stretch from the earliest to the latest output time at which any part of the source
// range is shown, including whatever lies between the parts. With a segment of source 1000 to
// 3000, scale 0.5 and output start 400, the source range 2000 to 5000 is cut to 2000 to 3000 and
// lands on 900 to 1400.
TimelineSpan timeline_span(std::span<const vl_engine::TimelineSegment> segments, double source_start_ms,
                           double source_end_ms) {
  TimelineSpan span;
  for (const vl_engine::TimelineSegment& s : segments) {
    const double a = std::max(source_start_ms, s.source_start_ms);
    const double b = std::min(source_end_ms, s.source_end_ms);
    // Ranges that merely touch have no overlap. Written as a negation so that a NaN source bound
    // is skipped too.
    if (!(b > a)) continue;
    const double start = (a - s.source_start_ms) * s.time_scale + s.output_start_ms;
    const double end = (b - s.source_start_ms) * s.time_scale + s.output_start_ms;
    span.start_ms = span.found ? std::min(span.start_ms, start) : start;
    span.end_ms = span.found ? std::max(span.end_ms, end) : end;
    span.found = true;
  }
  // When `found` is false nothing of the range is on the timeline and the two times mean nothing,
  // so callers check it first.
  return span;
}

vl::Result<std::string, std::string> require_title(const pj::Value& input) {
  const pj::Value* title = input.find("title");
  // Trimmed before the test, so a title of blanks alone is refused like a missing one.
  const std::string_view text = title && title->is_string() ? vl::unicode::trim(title->as_string()) : std::string_view();
  if (text.empty()) return vl::Err(std::string("`title` is required"));
  return std::string(text);
}

}  // namespace vl_agent::tools

namespace vl_agent::items {

namespace pj = vl_json;

vl::Result<PixelRect, std::string> area_rect(const pj::Value& entry, double frame_width, double frame_height) {
  auto given = tools::require_rect(entry);
  if (!given) return vl::Err(std::move(given.error()));
  // At most 0.99, so that the smallest extent 0.01 still fits in what is left of the frame.
  const double x = std::clamp(given->x, 0.0, 0.99);
  const double y = std::clamp(given->y, 0.0, 0.99);
  // The extent gives way, not the position: x 0.95 with width 0.2 is cut to width 0.05, which on a
  // 1920 pixel frame is 96 pixels starting at 1824.
  const double width = std::clamp(given->width, 0.01, 1 - x);
  const double height = std::clamp(given->height, 0.01, 1 - y);
  // On a small frame the least extent can round to nothing, as 0.01 of 40 pixels is 0.4, so each
  // side is held to at least one pixel.
  return PixelRect{std::round(x * frame_width), std::round(y * frame_height),
                   std::max(1.0, std::round(width * frame_width)), std::max(1.0, std::round(height * frame_height))};
}

}  // namespace vl_agent::items
