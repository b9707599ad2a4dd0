/*
 * Reads and changes groups through the first scene's tracks, and moves single clips between a
 * pinned and a free start. set_grouped is a complete edit with undo step and refresh; set_pinned
 * changes only the clip it is given and leaves both to its caller.
 */
#include "app/editor/layer_groups.h"

#include "app/editor/editor_view.h"
#include "app/editor/layer_start.h"
#include "vl_project/track_edits.h"

#include <algorithm>

namespace vorelle::editor {

std::vector<vl_project::Clip> group_of(const std::vector<vl_project::Scene>& scenes, const std::string& id) {
  if (scenes.empty()) return {};
  const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scenes.front());
  const std::vector<std::string> ids = vl_project::tracks::group_members(tracks, id);
  std::vector<vl_project::Clip> out;
  // Walking the tracks instead of the ids gives track order, whatever order group_members returns.
  for (const auto& t : tracks)
    for (const auto& c : t.clips)
      if (std::find(ids.begin(), ids.end(), c.id) != ids.end()) out.push_back(c);
  return out;
}

void set_grouped(const EditorView& e, const std::string& key, bool regroup) {
  if (e.project().scenes.empty()) return;
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  if (regroup) vl_project::tracks::regroup(tracks, key);
  else vl_project::tracks::ungroup(tracks, key);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
  e.set_status(regroup ? "Grouped: the parts move together" : "Ungrouped: each part moves on its own");
}

double shown_start(const vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments) {
  return timeline_start(clip, segments).value_or(clip.output_start_ms);
}

void set_pinned(vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments, bool pinned) {
  // Must run while the link is still set, since the link decides the shown start. A clip stored at
  // 2000 whose pinned moment now plays at 3500 gets 3500, so it does not jump when the link goes.
  clip.output_start_ms = shown_start(clip, segments);
  clip.link.reset();
  if (!pinned) return;
  if (const auto at = vl_engine::timeline::locate(segments, clip.output_start_ms)) clip.link = vl_project::Link{*at};
}

}  // namespace vorelle::editor
