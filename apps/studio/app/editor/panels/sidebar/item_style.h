#pragma once
// A change of a title's text style as one undo step.

#include "vl_project/tracks.h"

#include <functional>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

using StyleChange = std::function<void(vl_project::TextStyle&)>;

// The undo step comes first, so an item that has gone, or has no text, still makes one and the
// tracks are written back unchanged.
void edit_item_style(const std::string& id, const editor::EditorView& view, const StyleChange& change);

}  // namespace vorelle::sidebar
