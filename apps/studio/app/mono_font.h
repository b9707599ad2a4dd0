#pragma once
// The program's monospace face, for the few texts drawn in it (the recording timer).

struct ImFont;

namespace vorelle::app {

// Null before the fonts are installed (the toolkit's default font stands in).
ImFont* monospace_font();

}  // namespace vorelle::app
