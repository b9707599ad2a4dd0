#pragma once
// The three entry points of the text engine: title blocks, caption lines and keycap rows.
// Each returns a new premultiplied image, or none (see each request).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vl_render/text/fonts.h"
#include "vl_render/text/text_image.h"

namespace vl_render::text {

struct TextWord {
  std::string text;
  std::uint64_t line = 0;  // neighbours with different keys never share a line
  float opacity = 1;
  float blur = 0;          // pixels; below 1 draws sharp
  std::uint8_t accent = 0; // 0 uses `color`, 1 `accent_color`
};

struct TextBlock {
  std::vector<TextWord> words;
  std::vector<std::string> subtitle_lines;  // drawn below at 0.42 x size, never wrapped
  Rgba color{1, 1, 1, 1};
  Rgba accent_color{1, 1, 1, 1};
  Rgba subtitle_color{1, 1, 1, 1};
  float size = 0;
  float subtitle_opacity = 1;
  float max_width = 0;  // raised to 2 x size when smaller
  float padding = 0;    // negative counts as 0
  bool shadow = false;
  std::uint8_t align = 0;  // 0 left, 1 centre, 2 right
  FontKind font = FontKind::Sans;
};

struct CaptionWord {
  std::string text;
  float opacity = 1;     // 0 or less: not drawn yet
  float rise = 0;        // in units of 0.33 x size, positive downwards
  bool visible = true;   // words that are not visible take no space
  bool active = false;   // the word being spoken
};

struct CaptionText {
  std::vector<CaptionWord> words;
  Rgba text_color{1, 1, 1, 1};
  Rgba highlight_color{1, 1, 1, 1};
  Rgb box_color{0, 0, 0};
  float box_opacity = 0;  // 0 or less draws no box
  float size = 0;
  float max_width = 0;
  bool highlight_box = false;
  bool shadow = false;
  bool grow = false;  // the box ends after the last word that has appeared
  FontKind font = FontKind::Sans;
};

struct KeycapRow {
  std::vector<std::string> keys;
  Rgba text_color{1, 1, 1, 1};  // labels, and the tint of the caps
  Rgba cap_color{0, 0, 0, 1};   // the plate behind the caps
  float size = 0;               // height of one cap
  float max_width = 0;
  FontKind font = FontKind::Sans;
};

// None when there are no words and no subtitle lines, size is below 2 or the kind has no faces.
std::optional<TextImage> render_text_block(const TextBlock& block);
// None when no word is visible, size is below 2 or the kind has no faces.
std::optional<TextImage> render_caption(const CaptionText& caption);
// None when there are no keys, size is below 4 or the kind has no faces.
std::optional<TextImage> render_keycaps(const KeycapRow& row);

}  // namespace vl_render::text
