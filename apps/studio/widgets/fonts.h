#pragma once
// The program's fonts: the system faces with the script fallbacks, baked at the theme's text
// sizes, and the monospace face for the few texts drawn in it (the recording timer).

struct ImFont;

namespace vorelle::widgets {

// The program's fonts in the toolkit's atlas of the current context, the body size as its
// default.
void install_fonts();
// The monospace face of install_fonts() in the current context's atlas; null before the fonts
// are installed or in another context (the toolkit's default font stands in).
ImFont* monospace_font();

}  // namespace vorelle::widgets
