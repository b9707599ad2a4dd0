#pragma once
// The chapter lane between the ruler and the clips: a flagged marker per placed chapter, moved
// by dragging (one undo step per drag), selected by a click, with its menu on a right-click;
// the empty lane seeks, adds a chapter on a double click and has its own menu.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"

#include <optional>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

inline constexpr float kChapterLaneHeight = 22;

// The marker's width: its label + 24, at most 180, and short of the next marker (not below 20).
float marker_width(float label_width, float x, float next_x);
// The title, or "Untitled" when it is only white space.
std::string chapter_label(const std::string& title);
// "02:05" (minutes and seconds), or "0:02:05" on a timeline of an hour or more.
std::string chapter_time_text(double time_ms, double timeline_ms);

struct ChapterLane : LaneContext {
  void draw(const editor::EditorView& ed, TimelineState& st, float top, std::optional<double>& seek);
};

}  // namespace vorelle::timeline
