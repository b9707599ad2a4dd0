/*
 * Changes the first scene's title cards and overlay items on behalf of the editor's actions. In
 * each function snapshot_step comes before the first change to the scene and project_changed after
 * the last, so a single undo takes back the whole edit. Tracks and media are read into a local
 * list, changed there and written back whole; without the write the scene would keep its old
 * content.
 */
#include "app/editor/layer_edits.h"

#include "app/editor/editor_view.h"
#include "vl_engine/timeline_segments.h"
#include "vl_engine/title_cards.h"
#include "vl_project/new_items.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <cmath>

namespace vorelle::editor {

void add_title_card(const EditorView& e, std::size_t index) {
  if (e.project().scenes.empty()) return;
  e.snapshot_step();
  const auto title = vl_engine::tracks::add_title_card(e.project().scenes.front(), index, kTitlePlaceholder, 3000);
  e.project_changed();
  const auto& segments = e.session.segments;
  // The segments are read after project_changed, and the check covers an index for which there is
  // no segment; the playhead then stays put.
  if (index < segments.size()) {
    // A card starting at 5000 puts the playhead at 6200, or at the timeline's end if that comes
    // first.
    e.playhead = std::min(e.actions.timeline_end(), std::max(0.0, segments[index].output_start_ms + 1200));
    std::lock_guard lock(e.playback.shared()->mutex);
    e.playback.shared()->position_ms = e.playhead;
  }
  if (title) e.actions.select_layer_item(*title);
  e.set_status("Added a title card: write its words in the sidebar");
}

void remove_title_card(const EditorView& e, std::size_t index) {
  if (e.project().scenes.empty()) return;
  const auto& segments = e.session.segments;
  if (index >= segments.size() || !segments[index].is_title_card) return;
  // Copied before anything changes: the titles are found by the card's span, which means nothing
  // once the card is gone. That is also why they are removed before the card.
  const double start = segments[index].output_start_ms, end = segments[index].output_end_ms;
  e.document.selection.drop<editor::selected::Clip>();
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  for (const auto& id : vl_project::tracks::items_in_range(tracks, start, end)) vl_project::tracks::remove_clip(tracks, id);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  vl_engine::tracks::remove_title_card(scene, index);
  e.project_changed();
  e.set_status("Removed the title card");
}

void add_layer_item(const EditorView& e, vl_project::Clip clip, std::optional<vl_project::MediaItem> media) {
  if (e.project().scenes.empty()) return;
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  if (media) {
    std::vector<vl_project::MediaItem> items = vl_project::tracks::read_media(scene);
    if (std::none_of(items.begin(), items.end(), [&](const auto& m) { return m.id == media->id; })) {
      items.push_back(std::move(*media));
      vl_project::tracks::write_media(scene, std::move(items));
    }
  }
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  // Kept as a copy because the clip is moved away on the next line, while the selection at the end
  // still needs its id.
  const std::string id = clip.id;
  vl_project::tracks::add_overlay_clip(tracks, std::move(clip));
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
  e.actions.select_layer_item(id);
}

void delete_layer_item(const EditorView& e, const std::string& id) {
  // Comes before the scene check, so the selection is dropped even when there is nothing to delete
  // from.
  e.document.selection.drop<editor::selected::LayerItem>();
  if (e.project().scenes.empty()) return;
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  vl_project::tracks::remove_clip(tracks, id);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
  e.set_status("Removed");
}

}  // namespace vorelle::editor
