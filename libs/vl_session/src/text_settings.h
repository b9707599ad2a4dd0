#pragma once
// What titles, captions and badges share of the text engine's settings.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "vl_render/color.h"
#include "vl_render/text/fonts.h"
#include "vl_render/text/text_image.h"

namespace vl_session {

inline vl_render::text::FontKind font_kind_of(std::string_view font) {
  using vl_render::text::FontKind;
  if (font == "mono" || font == "monospace") return FontKind::Mono;
  if (font == "serif") return FontKind::Serif;
  if (font == "heavy") return FontKind::Heavy;
  return FontKind::Sans;
}

// Colour components for the text engine; `fallback` where the text does not parse.
inline vl_render::text::Rgba rgba_of(const std::optional<vl_render::Color>& c, vl_render::text::Rgba fallback) {
  return c ? vl_render::text::Rgba{c->red, c->green, c->blue, c->alpha} : fallback;
}

// Parts of a cache key: a text goes in with its length, so no two different sequences of parts
// make the same key.
inline void key_text(std::string& key, std::string_view text) {
  key += std::to_string(text.size());
  key += ':';
  key += text;
}

// Numbers in their shortest exact form.
inline void key_number(std::string& key, double number) {
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
  key.append(buf, end);
  key += ';';
}

}  // namespace vl_session
