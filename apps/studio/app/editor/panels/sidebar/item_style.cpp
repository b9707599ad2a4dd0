/*
 * Applies a style change to the first scene's tracks, read out, edited and written back; a project
 * without scenes is left alone.
 */
#include "app/editor/panels/sidebar/item_style.h"

#include "app/editor/editor_view.h"
#include "vl_project/track_edits.h"

namespace vorelle::sidebar {

void edit_item_style(const std::string& id, const editor::EditorView& view, const StyleChange& change) {
  if (view.project().scenes.empty()) return;
  view.snapshot_step();
  vl_project::Scene& scene = view.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  // `change` is called at most once, and not for a clip without text.
  if (vl_project::Clip* c = vl_project::tracks::find_clip(tracks, id); c && c->text) change(*c->text);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  view.project_changed();
}

}  // namespace vorelle::sidebar
