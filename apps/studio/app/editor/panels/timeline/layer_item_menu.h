#pragma once
// The context menu of one layer item (a title, picture or video over the recording): split it
// where the menu was opened, pin or unpin it, ungroup or group it again, delete it or its whole
// group. The timeline's layer lanes open it; every choice is one undo step.

#include "app/editor/menu_entries.h"

#include <string>

namespace vorelle::timeline {

inline constexpr float kLayerMenuMinWidth = 170;
// Neither part of a split may be shorter than this on the timeline.
inline constexpr double kSplitGuardMs = 200;

// The entries for the item `id` as the session draws it; none when no track holds it. `time_ms`
// is the timeline time under the pointer when the menu opened.
editor::Menu layer_item_menu(const editor::EditorView& ed, const std::string& id, double time_ms);

// "Split here": cuts the item at `time_ms`, measured from where it plays (a pinned item's moment,
// not its stored start, which an earlier cut leaves stale). Refused, with nothing changed and no
// undo step, within 200 ms of either end.
void split_layer_item(const editor::EditorView& e, const std::string& id, double time_ms);
// Removes every member of the item's group (the item alone without one) as one step.
void delete_layer_group(const editor::EditorView& e, const std::string& id);

}  // namespace vorelle::timeline
