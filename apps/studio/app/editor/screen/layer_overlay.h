#pragma once
// The layer items over the recording made editable on the preview: every item drawn in the
// preview frame gets a hit box; hovering outlines it, a click selects it, a drag moves it with
// the members of its group drawn in the frame, and a click on the selected title (or a double
// click on a title) types its words in place. Moves and words are written live and become one
// undo step when the gesture ends.

#include "ui/context.h"
#include "vl_project/tracks.h"
#include "vl_session/item_sources.h"

#include <cstdint>
#include <optional>

namespace vorelle::editor {
struct Editor;
}

namespace vorelle::screen {

// The item moved by a drag of (dx, dy) fractions of the frame, from `saved` as the drag began
// (`box` in render pixels of a `width` × `height` frame): a title's position within 0..1; any
// other item becomes "custom" at its saved custom rectangle, or else at its drawn box, plus the
// offset, unclamped.
void move_item(vl_project::Clip& current, const vl_project::Clip& saved, const vl::Rect& box, double dx, double dy,
               std::uint32_t width, std::uint32_t height);

// One frame of the overlay over the preview picture at `preview`. True while typing in place
// or dragging (the frames a drag starts and ends included): the preview then marks the project
// edited and draws again.
bool layer_overlay(editor::Editor& ed, ui::Context& ctx, ui::Rect preview);

}  // namespace vorelle::screen
