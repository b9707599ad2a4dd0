#pragma once
// The installed fonts the text tests pin the system font database to (Debian's Noto packages),
// and the sans set most text tests shape with.

#include "vl_render/text/shaping.h"

namespace vl_render::text::testing {

inline FontSet sans(float size) { return FontSet::at(font_set(FontKind::Sans), size); }

inline constexpr const char* kDevanagariBold = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf";
inline constexpr const char* kArabicRegular = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline constexpr const char* kArabicBold = "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf";
inline constexpr const char* kHebrewBold = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf";
inline constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

}  // namespace vl_render::text::testing
