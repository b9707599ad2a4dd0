#pragma once
// The body of the background's Unsplash tab: the credit of the photo the project uses, the
// search, and the result pages as a grid of tiles; a click on a tile downloads that photo into
// the package's assets and makes it the background in one undo step. Its state lives in the
// editor's panel memory; the searches, thumbnails and download run on workers it polls here
// every frame the tab is drawn.

#include "ui/context.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar::unsplash {

// Records "inspector photo search" (the search row), "inspector photo <id>" (each
// tile), "inspector Load more" and "inspector Copy credit".
void panel(ui::Context& ctx, const editor::EditorView& view);

}  // namespace vorelle::sidebar::unsplash
