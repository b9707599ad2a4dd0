#pragma once
// The context menu of one zoom or mask item, and the zoom-level list it opens. The item is
// looked up by id every frame; once it is gone (removed, undone) the menu has no entries.

#include "app/editor/menu_entries.h"
#include "app/editor/panels/timeline/drag_records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::timeline {

inline constexpr double kZoomLevels[] = {1.25, 1.5, 2, 2.5, 3, 4};
inline constexpr double kShortestZoomMs = 100;

editor::Menu effect_item_menu(const editor::EditorView& ed, EffectKind kind, const std::string& id);

// The rows of "Zoom level": the marked row changes nothing; another sets the level, one step.
std::vector<editor::MenuEntry> zoom_level_menu(double zoom, std::size_t index);

// The end of a copy placed right after a zoom of [start, end): as long as the zoom, up to the
// recording's end and the next zoom that starts at end - 1 or later; none with less than
// 100 ms of room.
std::optional<double> duplicate_end(const std::vector<vl_project::Zoom>& zooms, double start_ms, double end_ms,
                                    double recording_ms);

}  // namespace vorelle::timeline
