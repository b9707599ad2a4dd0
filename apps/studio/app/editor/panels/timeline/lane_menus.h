#pragma once
// The menus of the lanes' empty parts: the mask lane adds a mask where it was right-clicked;
// the zoom lane area adds a zoom or a chapter there, makes automatic zooms or removes them all;
// the chapter lane adds a chapter. `time_ms` is the timeline time of the right-click.

#include "app/editor/menu_entries.h"

namespace vorelle::timeline {

editor::Menu mask_lane_menu(const editor::EditorView& ed, double time_ms);
editor::Menu zoom_lane_menu(const editor::EditorView& ed, double time_ms);
editor::Menu chapter_lane_menu(const editor::EditorView& ed, double time_ms);
// "Rename" and "Remove chapter" of one chapter marker.
editor::Menu chapter_menu(const editor::EditorView& ed, const std::string& chapter_id);

}  // namespace vorelle::timeline
