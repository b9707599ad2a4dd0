/*
 * Builds the context menu of one layer item and carries out its choices on the project's first
 * scene. The menu entries hold only ids, keys and the click time, and are handed the editor view
 * when chosen, so each edit looks its clip up afresh. The edits written out here share one path:
 * read the tracks into a local copy, change the copy, write it back and report the change. The
 * snapshot step has to come before the write, or undo would have no earlier state to return to.
 */
#include "app/editor/panels/timeline/layer_item_menu.h"

#include "app/editor/editor_view.h"
#include "app/editor/layer_edits.h"
#include "app/editor/layer_groups.h"
#include "vl_project/track_edits.h"

namespace vorelle::timeline {
namespace {

using editor::button;
using editor::MenuEntry;

constexpr const char* kPinHover = "A pinned clip moves with its moment when earlier footage is cut";

void set_pin(const editor::EditorView& e, const std::string& id, bool pinned) {
  if (e.project().scenes.empty()) return;
  // Held by value, so the pin is worked out from the segments as they stood before the snapshot
  // step.
  const std::vector<vl_engine::TimelineSegment> segments = e.session.segments;
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  if (vl_project::Clip* c = vl_project::tracks::find_clip(tracks, id)) editor::set_pinned(*c, segments, pinned);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
}

}  // namespace

void split_layer_item(const editor::EditorView& e, const std::string& id, double time_ms) {
  if (e.project().scenes.empty()) return;
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  vl_project::Clip* c = vl_project::tracks::find_clip(tracks, id);
  if (!c) return;
  // Puts the start where the item is shown, so that the split measures `time_ms` against what the
  // user sees. This touches the local copy only: if the split is refused, the stored start stays
  // as it was.
  c->output_start_ms = editor::shown_start(*c, e.session.segments);
  // Tried before the snapshot, so a refused split leaves no empty undo step behind.
  if (!vl_project::tracks::split_clip(tracks, id, time_ms)) return;
  e.snapshot_step();
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
}

void delete_layer_group(const editor::EditorView& e, const std::string& id) {
  if (e.project().scenes.empty()) return;
  vl_project::Scene& scene = e.project().scenes.front();
  // The whole list of ids is gathered before the first removal, because it is read from the same
  // tracks that the loop below takes clips out of.
  const std::vector<std::string> members =
      vl_project::tracks::group_members(vl_project::tracks::read_tracks(scene), id);
  e.document.selection.drop<editor::selected::LayerItem>();
  e.snapshot_step();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  for (const auto& m : members) vl_project::tracks::remove_clip(tracks, m);
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  e.project_changed();
  e.set_status("Removed the group");
}

editor::Menu layer_item_menu(const editor::EditorView& ed, const std::string& id, double time_ms) {
  editor::Menu menu{kLayerMenuMinWidth, {}};
  if (ed.project().scenes.empty()) return menu;
  const vl_project::Clip* found = vl_project::tracks::find_clip(ed.session.media_items.tracks, id);
  if (!found) return menu;
  // A local copy that is gone once the menu is returned. The handlers run later, so they capture
  // strings of their own and no reference into it.
  const vl_project::Clip c = *found;
  const auto group = vl_project::tracks::group_text(c, "vlGroup");
  const auto was = vl_project::tracks::group_text(c, "vlWasGroup");
  auto& out = menu.entries;
  out.push_back(button("Split here", [id, time_ms](const editor::EditorView& e) { split_layer_item(e, id, time_ms); }));
  const bool pinned = c.link.has_value();
  out.push_back(button(pinned ? "Unpin from the recording" : "Pin to the recording",
                       [id, pinned](const editor::EditorView& e) { set_pin(e, id, !pinned); }, true, kPinHover));
  // A present group wins over a remembered one, so at most one of the two entries shows; a clip
  // with neither gets none.
  if (group)
    out.push_back(button("Ungroup", [key = std::string(*group)](const editor::EditorView& e) { editor::set_grouped(e, key, false); },
                         true, "Move and delete each part on its own"));
  else if (was)
    out.push_back(button("Group again", [key = std::string(*was)](const editor::EditorView& e) { editor::set_grouped(e, key, true); },
                         true, "Move the parts together as before"));
  out.push_back(editor::separator());
  out.push_back(button("Delete", [id](const editor::EditorView& e) { editor::delete_layer_item(e, id); }));
  if (group) out.push_back(button("Delete the group", [id](const editor::EditorView& e) { delete_layer_group(e, id); }));
  return menu;
}

}  // namespace vorelle::timeline
