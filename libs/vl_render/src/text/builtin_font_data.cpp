/*
 * Embeds the font files in the program's read-only data, so that no font file is opened at run
 * time. Each file lies between a start and an end symbol, and the two functions hand out that
 * range as a pointer and a length. A build without fonts still defines both functions, but they
 * return empty values, which callers must expect.
 */
#include "text/builtin_font_data.h"

#include <cstddef>

// The files are made at setup (scripts/setup.d/30-fonts.sh) and assembled in with .incbin;
// VL_FONT_STAMP carries their digests so that a compiler cache sees a change.
namespace {
[[maybe_unused]] constexpr const char* kFontStamp = VL_FONT_STAMP;
}

#if VL_FONTS_PRESENT

// The end label comes before the extra zero byte, so end minus start is exactly the file's length.
// `.previous` returns the assembler to the section it was in; without it, what follows would land
// in .rodata. The labels are global, so each `sym` must be unique in the whole program.
#define VL_INCBIN(sym, file)                                            \
  asm(".section .rodata\n"                                              \
      ".balign 16\n"                                                    \
      ".global " #sym "_start\n" #sym "_start:\n"                       \
      ".incbin \"" VL_FONT_DIR "/" file "\"\n"                          \
      ".global " #sym "_end\n" #sym "_end:\n"                           \
      ".byte 0\n"                                                       \
      ".previous\n");                                                   \
  extern "C" const std::uint8_t sym##_start[];                          \
  extern "C" const std::uint8_t sym##_end[];

VL_INCBIN(vl_font_sans_latin, "sans-latin.ttf")
VL_INCBIN(vl_font_sans_latin_ext, "sans-latin-ext.ttf")
VL_INCBIN(vl_font_sans_cyrillic, "sans-cyrillic.ttf")
VL_INCBIN(vl_font_serif_latin, "serif-latin.ttf")
VL_INCBIN(vl_font_serif_latin_ext, "serif-latin-ext.ttf")
VL_INCBIN(vl_font_serif_cyrillic, "serif-cyrillic.ttf")
VL_INCBIN(vl_font_mono_latin, "mono-latin.ttf")
VL_INCBIN(vl_font_mono_latin_ext, "mono-latin-ext.ttf")
VL_INCBIN(vl_font_mono_cyrillic, "mono-cyrillic.ttf")
VL_INCBIN(vl_font_heavy_latin, "heavy-latin.ttf")
VL_INCBIN(vl_font_heavy_latin_ext, "heavy-latin-ext.ttf")
VL_INCBIN(vl_font_heavy_cyrillic, "heavy-cyrillic.ttf")
VL_INCBIN(vl_font_keyboard_symbols, "keyboard-symbols.otf")

#define VL_BYTES(sym) \
  vl_render::text::FontBytes(sym##_start, static_cast<std::size_t>(sym##_end - sym##_start))

namespace vl_render::text {

KindFontData builtin_font_data(FontKind kind) {
  // One row per kind, in the order of FontKind's values.
  static const KindFontData kinds[] = {
      {{VL_BYTES(vl_font_sans_latin), VL_BYTES(vl_font_sans_latin_ext), VL_BYTES(vl_font_sans_cyrillic)}},
      {{VL_BYTES(vl_font_serif_latin), VL_BYTES(vl_font_serif_latin_ext), VL_BYTES(vl_font_serif_cyrillic)}},
      {{VL_BYTES(vl_font_mono_latin), VL_BYTES(vl_font_mono_latin_ext), VL_BYTES(vl_font_mono_cyrillic)}},
      {{VL_BYTES(vl_font_heavy_latin), VL_BYTES(vl_font_heavy_latin_ext), VL_BYTES(vl_font_heavy_cyrillic)}},
  };
  // The kind is used as an index without a check, so a new FontKind value needs its own row in the
  // same position. Within a row the order is Latin, extended Latin, Cyrillic.
  return kinds[static_cast<std::size_t>(kind)];
}

FontBytes builtin_keyboard_symbols() { return VL_BYTES(vl_font_keyboard_symbols); }

}  // namespace vl_render::text

#else

namespace vl_render::text {
KindFontData builtin_font_data(FontKind) { return {}; }
FontBytes builtin_keyboard_symbols() { return {}; }
}  // namespace vl_render::text

#endif
