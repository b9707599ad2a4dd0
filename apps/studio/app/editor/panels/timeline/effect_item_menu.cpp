/*
 * Builds the right-click entries of a zoom or mask and carries out their edits. Rows are made from
 * the item as it is now, but their callbacks run later, so they hold copies, an id or a list index
 * rather than references into the project. Edits made here take a snapshot first, change the live
 * list and then report the change, which makes each one undo step; removals go through the
 * editor's actions by id instead.
 */
#include "app/editor/panels/timeline/effect_item_menu.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/clip_menu.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorelle::timeline {
namespace {

template <class T>
std::optional<std::size_t> index_of(const std::vector<T>& items, const std::string& id) {
  const auto it = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.id == id; });
  if (it == items.end()) return std::nullopt;
  return static_cast<std::size_t>(it - items.begin());
}

// One undo step changing the live record at `index` of the list `List` of the first scene.
template <auto List, class Change>
void item_step(const editor::EditorView& ed, std::size_t index, Change change) {
  // The snapshot has to come before the change, or undo would restore the changed list.
  ed.snapshot_step();
  auto& items = ed.project().scenes.front().*List;
  // The index dates from when the menu was built, so it is checked against the list as it is now.
  if (index < items.size()) change(items[index]);
  ed.project_changed();
}

std::vector<editor::MenuEntry> mask_entries(const vl_project::Mask& m, std::size_t index) {
  using vl_project::Scene;
  // The callback keeps the `type` pointer itself, so callers must pass text that outlives the
  // menu, such as a string literal.
  auto type_row = [index](const char* label, const char* type, bool checked) {
    return editor::check_row(label, checked, [index, type](const editor::EditorView& ed) {
      item_step<&Scene::masks>(ed, index, [&](vl_project::Mask& live) { live.type = type; });
    });
  };
  const bool disabled = m.is_disabled;
  return {
      type_row("Blur", "sensitive-data", m.type == "sensitive-data"),
      type_row("Highlight", "highlight", m.type == "highlight"),
      editor::separator(),
      editor::button(disabled ? "Enable" : "Disable",
             [index, disabled](const editor::EditorView& ed) {
               // Writes the opposite of the state the label was built from instead of flipping the
               // live value, so the result matches the word that was clicked.
               item_step<&Scene::masks>(ed, index, [&](vl_project::Mask& live) { live.is_disabled = !disabled; });
             }),
      editor::button("Remove",
             [id = m.id](const editor::EditorView& ed) {
               ed.document.selection.drop<editor::selected::Mask>();
               ed.document.selection.drop<editor::selected::LayerItem>();
               ed.actions.remove_mask(id);
               ed.set_status("Removed mask");
             }),
  };
}

// Places a copy directly after the zoom in time and in the list, then selects it. The room is
// checked before the snapshot, so a refusal leaves no undo step behind.
void duplicate(const editor::EditorView& ed, const vl_project::Zoom& copy, std::size_t index) {
  auto& zooms = ed.project().scenes.front().zooms;
  const auto end = duplicate_end(zooms, copy.source_start_ms, copy.source_end_ms, ed.session.media.duration_ms);
  if (!end) {
    ed.set_status("No room after this zoom to duplicate it");
    return;
  }
  // Everything but the id and the range carries over, including the level and the disabled state.
  vl_project::Zoom twin = copy;
  twin.id = vl_project::new_id();
  twin.source_start_ms = copy.source_end_ms;
  twin.source_end_ms = *end;
  ed.snapshot_step();
  auto& live = ed.project().scenes.front().zooms;
  // Capped at the list's size, as inserting past the end is undefined if the list has shrunk since
  // the menu was built.
  live.insert(live.begin() + static_cast<std::ptrdiff_t>(std::min(index + 1, live.size())), twin);
  ed.project_changed();
  ed.document.selection.item = editor::selected::Zoom{twin.id};
}

std::vector<editor::MenuEntry> zoom_entries(const editor::EditorView& ed, const vl_project::Zoom& z, std::size_t index) {
  using vl_project::Scene;
  const bool disabled = z.is_disabled;
  char level[48];
  std::snprintf(level, sizeof level, "Zoom level (%.2f\u00D7)", z.zoom);
  // The playhead as a recording time. Where no segment plays it, -1 stands in, which fails the
  // test below for a zoom starting at 0 or later.
  const double p = vl_engine::timeline::locate(ed.session.segments, ed.playhead).value_or(-1);
  // Both halves need more than the shortest length: a zoom from 1000 to 3000 splits only with the
  // playhead strictly between 1100 and 2900.
  const bool splittable = z.source_start_ms + kShortestZoomMs < p && p < z.source_end_ms - kShortestZoomMs;
  return {
      editor::button("Remove",
             [id = z.id](const editor::EditorView& e) {
               e.document.selection.drop<editor::selected::Zoom>();
               e.actions.remove_zoom(id);
               e.set_status("Removed zoom");
             }),
      editor::button(disabled ? "Enable" : "Disable",
             [index, disabled](const editor::EditorView& e) {
               item_step<&Scene::zooms>(e, index, [&](vl_project::Zoom& live) { live.is_disabled = !disabled; });
             }),
      editor::button("Duplicate", [z, index](const editor::EditorView& e) { duplicate(e, z, index); }),
      editor::sub_menu(level, zoom_level_menu(z.zoom, index)),
      editor::button(
          "Split zoom at playhead",
          [z, index, p](const editor::EditorView& e) {
            // Splitting 1000 to 3000 at 1500.4 gives 1000 to 1500, which keeps the old id, and
            // 1500 to 3000 under a new one. They share the boundary, so no gap opens.
            const double t = std::round(p);  // halves away from zero
            vl_project::Zoom right = z;
            right.id = vl_project::new_id();
            right.source_start_ms = t;
            e.snapshot_step();
            auto& live = e.project().scenes.front().zooms;
            if (index < live.size()) {
              live[index].source_end_ms = t;
              live.insert(live.begin() + static_cast<std::ptrdiff_t>(index + 1), right);
            }
            e.project_changed();
            e.set_status("Split zoom");
          },
          splittable),
  };
}

}  // namespace

std::optional<double> duplicate_end(const std::vector<vl_project::Zoom>& zooms, double start_ms, double end_ms,
                                    double recording_ms) {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& z : zooms)
    if (z.source_start_ms >= end_ms - 1) next = std::min(next, z.source_start_ms);  // NaN compares false
  double new_end = std::numeric_limits<double>::infinity();
  // For a zoom from 1000 to 3000 in a recording of 10000 with the next zoom at 4500, the limits
  // are 5000, 10000 and 4500, so the copy ends at 4500. A next zoom at 3050 leaves 50 ms, hence
  // none.
  for (const double limit : {end_ms + std::max(0.0, end_ms - start_ms), recording_ms, next})
    if (!std::isnan(limit)) new_end = std::min(new_end, limit);
  // Negated so that a NaN `end_ms` also yields none.
  if (!(new_end - end_ms >= kShortestZoomMs)) return std::nullopt;
  return new_end;
}

std::vector<editor::MenuEntry> zoom_level_menu(double zoom, std::size_t index) {
  std::vector<editor::MenuEntry> rows;
  for (const double v : kZoomLevels) {
    // Compared with a tolerance because levels are floating point; a level that is not in the
    // list, such as 1.8, marks no row.
    const bool marked = std::fabs(zoom - v) < 1e-6;
    rows.push_back(editor::check_row(vl::shortest_number(v) + "\u00D7", marked, [marked, v, index](const editor::EditorView& ed) {
      if (marked) return;
      item_step<&vl_project::Scene::zooms>(ed, index, [&](vl_project::Zoom& live) { live.zoom = v; });
    }));
  }
  return rows;
}

editor::Menu effect_item_menu(const editor::EditorView& ed, EffectKind kind, const std::string& id) {
  editor::Menu menu{editor::kItemMenuMinWidth, {}};
  const auto& scene = ed.project().scenes.front();
  if (kind == EffectKind::Mask) {
    if (auto i = index_of(scene.masks, id)) menu.entries = mask_entries(scene.masks[*i], *i);
  } else if (auto i = index_of(scene.zooms, id)) {
    menu.entries = zoom_entries(ed, scene.zooms[*i], *i);
  }
  return menu;
}

}  // namespace vorelle::timeline
