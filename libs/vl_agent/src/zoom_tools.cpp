/*
 * Adds, changes and automatically places zooms in the first scene from a tool call's JSON. Times
 * arrive on the timeline and are stored as source times, so a zoom stays with its piece of the
 * recording. The tools use scenes.front() without a test of their own and rely on the project
 * having a scene.
 */
#include "vl_agent/zoom_tools.h"

#include "vl_agent/edit_helpers.h"
#include "vl_agent/item_lookup.h"
#include "vl_agent/time_range.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_args.h"
#include "vl_core/shortest_number.h"
#include "vl_project/new_items.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;

namespace {

constexpr double kDefaultLevel = 1.5;
constexpr std::string_view kZoom = "zoom";

// `level` held to 1..4, the default when absent.
vl::Result<double, std::string> read_level(const pj::Value& input) {
  auto level = optional_number(input, "level");
  if (!level) return vl::Err(std::move(level.error()));
  // A level out of range is adjusted, not refused: 9 becomes 4 and 0.5 becomes 1.
  return std::clamp(level->value_or(kDefaultLevel), 1.0, 4.0);
}

std::string no_zoom(std::string_view id) { return "no zoom " + std::string(id); }

}  // namespace

// Tests each candidate against `kept` but not against the other candidates. One whose range is
// taken is passed over without an error, so the result may be shorter or empty.
std::vector<vl_project::Zoom> fit_auto_zooms(const std::vector<vl_project::Zoom>& candidates,
                                             const vl_project::Project& project, const std::vector<ItemSpan>& kept,
                                             double level) {
  std::vector<vl_project::Zoom> out;
  for (const vl_project::Zoom& candidate : candidates) {
    if (!check_range_free(project, kept, kZoom, candidate.source_start_ms, candidate.source_end_ms)) continue;
    // Works on a clone, so the candidates in the context keep their own level for a later call.
    vl_project::Zoom copy = candidate.clone();
    copy.zoom = level;
    out.push_back(std::move(copy));
  }
  return out;
}

ToolResult add_zoom_tool(ToolContext& context, const pj::Value& input) {
  auto named = new_item_range(context.project, input, zoom_ranges(context.project), kZoom);
  if (!named) return vl::Err(std::move(named.error()));
  // Points into `named`, which also supplies the timeline times for the summary, so both must live
  // to the end of the function.
  const SourceRange* range = &named->source;
  vl_project::Scene& scene = context.project.scenes.front();
  auto level = read_level(input);
  if (!level) return vl::Err(std::move(level.error()));

  vl_project::Zoom zoom;
  const pj::Value* target = input.find("target");
  // Without a target, or with null, the zoom follows the clicks; a point makes it a manual one.
  if (target && !target->is_null()) {
    auto point = require_point01(*target);
    if (!point) return vl::Err(std::move(point.error()));
    zoom = vl_project::new_manual_zoom(range->start_ms, range->end_ms, *level, {point->first, point->second});
  } else {
    zoom = vl_project::new_follow_click_zoom(range->start_ms, range->end_ms, *level);
  }
  // Copied out first, since `zoom` is moved into the scene on the next line.
  std::string id = zoom.id;
  scene.zooms.push_back(std::move(zoom));
  // The summary shows the timeline times the user sees, not the source times that were stored.
  return ToolOutput::changed(pj::Object{{"id", std::move(id)}}, "Zoom " + vl::shortest_number(*level) + "\u00d7 " +
                                                                    format_time(named->start_ms) + " \u2013 " +
                                                                    format_time(named->end_ms));
}

// Applies the arguments in order; what a later failing argument finds already stored stays, as
// the entry restores the project after any error.
ToolResult update_zoom_tool(ToolContext& context, const pj::Value& input) {
  auto id = require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = tl::build_segments(scene.slices);
  auto start = optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = optional_number(input, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));

  // A call may give just one edge; the other is taken from where the zoom is shown now. For a zoom
  // shown from 2000 to 5000, `end_ms` 6000 alone asks for 2000 to 6000.
  if (*start || *end) {
    const vl_project::Zoom* old = find_by_id(scene.zooms, *id);
    if (!old) return vl::Err(no_zoom(*id));
    const TimelineSpan shown = timeline_span(segments, old->source_start_ms, old->source_end_ms);
    // If the zoom's source range has been cut from the timeline there is no shown edge to keep,
    // and the edge not given becomes 0.
    auto range = parse_range(segments, start->value_or(shown.found ? shown.start_ms : 0),
                             end->value_or(shown.found ? shown.end_ms : 0));
    if (!range) return vl::Err(std::move(range.error()));
    // The zoom being changed is itself among zoom_ranges, which is why its id goes along. Nothing
    // is written until this check has passed.
    if (auto free = check_range_free(context.project, zoom_ranges(context.project), kZoom, range->start_ms,
                                     range->end_ms, *id);
        !free)
      return vl::Err(std::move(free.error()));
    vl_project::Zoom* stored = find_by_id(scene.zooms, *id);
    // Stored in whole milliseconds, rounded down: 1234.7 becomes 1234.
    stored->source_start_ms = std::floor(range->start_ms);
    stored->source_end_ms = std::floor(range->end_ms);
  }

  // Looked up here as well because the block above is skipped when no time is given, and an
  // unknown id must still be an error.
  vl_project::Zoom* zoom = find_by_id(scene.zooms, *id);
  if (!zoom) return vl::Err(no_zoom(*id));
  // Does not use read_level, which would fill in the default: a call that leaves `level` out must
  // keep the zoom's present one.
  if (auto level = optional_number(input, "level"); !level) {
    return vl::Err(std::move(level.error()));
  } else if (*level) {
    zoom->zoom = std::clamp(**level, 1.0, 4.0);
  }
  // Null and absent differ here: null switches the zoom back to following clicks, while an absent
  // target leaves its type and point alone.
  if (const pj::Value* target = input.find("target")) {
    if (target->is_null()) {
      zoom->type = vl_project::ZoomType::FollowClickGroups;
    } else {
      auto point = require_point01(*target);
      if (!point) return vl::Err(std::move(point.error()));
      zoom->type = vl_project::ZoomType::Manual;
      zoom->manual_target_point = vl::Point{point->first, point->second};
    }
  }
  // A value that is not a boolean is ignored, not refused, and the setting stays as it is.
  if (const pj::Value* disabled = input.find("disabled"); disabled && disabled->is_bool())
    zoom->is_disabled = disabled->as_bool();
  if (const pj::Value* instant = input.find("instant"); instant && instant->is_bool())
    zoom->has_instant_animation = instant->as_bool();
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed a zoom");
}

ToolResult add_auto_zooms_tool(ToolContext& context, const pj::Value& input) {
  // Tested first, so that a recording without candidates does not lose the zooms it has.
  if (context.auto_zoom_candidates.empty()) return vl::Err(std::string("the recording has no clicks to zoom to"));
  const pj::Value* keep = input.find("keep_existing");
  // Only a JSON true keeps the existing zooms; absent, null or the string "true" replaces them.
  const bool keep_existing = keep && keep->is_bool() && keep->as_bool();
  const std::vector<ItemSpan> kept = keep_existing ? zoom_ranges(context.project) : std::vector<ItemSpan>();
  auto level = read_level(input);
  if (!level) return vl::Err(std::move(level.error()));

  std::vector<vl_project::Zoom> added = fit_auto_zooms(context.auto_zoom_candidates, context.project, kept, *level);
  std::vector<vl_project::Zoom>& zooms = context.project.scenes.front().zooms;
  // The last check that can fail is behind us, so the old zooms are not cleared for a call that
  // then reports an error.
  if (!keep_existing) zooms.clear();
  const std::size_t n = added.size();
  for (vl_project::Zoom& z : added) zooms.push_back(std::move(z));
  // The new zooms were appended behind any kept ones and may belong between them, so the whole
  // list is sorted again.
  sort_zooms(zooms);
  return ToolOutput::changed(pj::Object{{"added", static_cast<long long>(n)}},
                             "Added " + std::to_string(n) + " automatic zooms");
}

}  // namespace vl_agent::tools
