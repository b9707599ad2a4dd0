#pragma once
// The program's monospace face, for the few texts drawn in it (the recording timer).

struct ImFont;

namespace vorelle::app {

// The monospace face of install_fonts() in the current context's atlas; null before the fonts
// are installed or in another context (the toolkit's default font stands in).
ImFont* monospace_font();

}  // namespace vorelle::app
