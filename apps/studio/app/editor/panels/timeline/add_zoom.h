#pragma once
// Adding a zoom where the user double-clicks the zoom lane area or asks "Add zoom here".

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// A follow-click zoom of factor 2 from recording time `x` for up to 3 s, ending at the next
// zoom or the recording's end; refused with a status text inside a zoom or with less than
// 100 ms of room. One edit step.
void add_zoom_at(const editor::EditorView& ed, double x);

}  // namespace vorelle::timeline
