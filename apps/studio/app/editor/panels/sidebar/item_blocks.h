#pragma once
// The blocks the inspector draws for a selected item, each from a copy of the item taken at
// its start; their controls edit the project through the patterns of edit_patterns.h.

#include "app/editor/selection.h"
#include "ui/context.h"
#include "vl_project/config.h"
#include "vl_project/scene.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

// The first item whose id equals `id` byte for byte, or null.
template <class T>
T* find_by_id(std::vector<T>& items, const std::string& id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// A copy of the item of `items` that the selection holds as `Kind`; none when there is no list
// or no item has the id, and then the selection of `Kind` is dropped.
template <class Kind, class T>
std::optional<T> selected_copy(editor::Selection& selection, std::vector<T>* items) {
  const std::optional<std::string> id = selection.id_of<Kind>();
  T* found = id && items ? find_by_id(*items, *id) : nullptr;
  if (!found) {
    selection.drop<Kind>();
    return std::nullopt;
  }
  return *found;
}

// The selected zoom: where it lies, its level, type and target, two switches and removal.
void zoom_inspector(ui::Context& ctx, const editor::EditorView& view);
// "Type" with "Auto" and "Manual"; "Manual" gives a zoom without a target the frame's middle.
void zoom_type_row(const vl_project::Zoom& copy, const std::string& id, const editor::EditorView& view);
// "Start 7250 ms End 10000 ms".
void zoom_times_row(double start_ms, double end_ms);

// The selected mask: its kind and strength, its areas, a switch-off and removal.
void mask_inspector(ui::Context& ctx, const editor::EditorView& view);
// The number of areas with "Add area" and, from two areas on, "Remove last".
void mask_areas_row(const std::vector<vl_project::Rect>& bounds, const editor::EditorView& view, const std::string& id);

// The selected title card (slice `index` of the first scene): length, fill, fill behind the video.
// Nothing for an index past the slices or a slice that is no card.
void title_card_inspector(ui::Context& ctx, const editor::EditorView& view, std::size_t index);
// The fill a card shows: "Wallpaper" (3) without one, the exact colour's option, else "Night" (0).
std::size_t shown_card_fill(const std::optional<std::string>& background);
// Whether the project's background is the colour `colour` (letter case aside).
bool fill_matches_background(const std::string& colour, const vl_project::Background& background);

// The transition into the selected clip (slice `index` of the first scene, inside the list).
void transition_inspector(ui::Context& ctx, const editor::EditorView& view, std::size_t index);

// The selected audio clip; the selection is cleared when the clip has gone.
void audio_clip_inspector(ui::Context& ctx, const editor::EditorView& view);

// The selected voice-over take: where it sits, its volume, mute and boost, and the take's
// buttons; the selection is cleared when no span of the timeline has the take's id.
void voice_over_inspector(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar
