/*
 * Lays out a title made of words, with optional subtitle lines below it, and paints both into one
 * image. All text is shaped and wrapped before the canvas exists, because the image size follows
 * from the widest line and the number of lines. Word positions are kept relative to their own
 * line; padding, alignment and right-to-left mirroring are added only when drawing. The shadow
 * comes last, over the finished canvas.
 */
#include <algorithm>
#include <cmath>

#include "text/image_size.h"
#include "text/numeric.h"
#include "text/script_classes.h"
#include "vl_render/text/canvas.h"
#include "vl_render/text/layouts.h"
#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

// Relative to the block size: at size 100 the subtitle is 42, its lines advance by 56.7, title
// lines by 112, and the gap is 30.
constexpr float kSubtitleScale = 0.42f;
constexpr float kTitleLineAdvance = 1.12f;     // x size
constexpr float kSubtitleLineAdvance = 1.35f;  // x subtitle size
constexpr float kTitleSubtitleGap = 0.3f;      // x size

// `word` points into the caller's word list, which must outlive the lines. `x` is the left edge
// measured from the line's start, before any mirroring.
struct PlacedWord {
  const TextWord* word;
  ShapedText shaped;
  float x;
};

struct TitleLine {
  std::vector<PlacedWord> words;
  float width = 0;  // right edge of the last word
};

// Words fill a line while they share its `line` key and fit in `limit`; a word wider than the
// limit gets a line of its own and overflows.
std::vector<TitleLine> wrap_words(const FontSet& set, const std::vector<TextWord>& words,
                                  float limit) {
  std::vector<TitleLine> lines;
  const float space = space_width(set);
  for (const TextWord& word : words) {
    ShapedText shaped = shape_text(set, word.text);
    const float width = shaped.width;
    if (!lines.empty() && !lines.back().words.empty()) {
      TitleLine& line = lines.back();
      const float x = line.width + space;
      // The key is compared with the last word placed. With a limit of 100 and a space of 5,
      // widths 60, 30 and 20 put the second word at 65, ending at 95; the third would end at 120
      // and starts a new line.
      if (line.words.back().word->line == word.line && x + width <= limit) {
        line.words.push_back({&word, std::move(shaped), x});
        line.width = x + width;
        continue;
      }
    }
    lines.push_back({});
    lines.back().words.push_back({&word, std::move(shaped), 0});
    lines.back().width = width;
  }
  return lines;
}

// For a widest line of 300 and a line of 200 the offset is 50 for align 1, 100 for align 2, and 0
// for any other value.
float align_offset(std::uint8_t align, float widest, float width) {
  switch (align) {
    case 1: return (widest - width) * 0.5f;
    case 2: return widest - width;
    default: return 0;
  }
}

// Black at strength s behind the text, centred on it: s = min(mask x 1.4, 1) x 0.6, merged into
// the alpha only, so the colour channels stay.
void apply_soft_shadow(Canvas& canvas, float size) {
  // The floor of 1 keeps some blur at small sizes, where the radius would round to 0.
  const std::uint32_t radius = std::max<std::uint32_t>(round_radius(0.06f * size), 1);
  box_blur(canvas.mask, canvas.width, canvas.height, radius);
  // A second box pass turns the straight ramp of the first into a smoother falloff.
  box_blur(canvas.mask, canvas.width, canvas.height, radius);
  for (std::size_t i = 0; i < canvas.mask.size(); ++i) {
    // A mask of 0.5 gives 0.42; from about 0.71 upwards the strength stays at 0.6.
    const float s = std::min(canvas.mask[i] * 1.4f, 1.0f) * 0.6f;
    std::uint8_t& alpha = canvas.rgba[i * 4 + 3];
    const float a = static_cast<float>(alpha) / 255.0f;
    // The shadow only fills what the text leaves open: alpha 0.5 with s = 0.6 becomes 0.8, stored
    // as 204, while an opaque pixel stays at 255.
    alpha = static_cast<std::uint8_t>(std::clamp(std::round(((1 - a) * s + a) * 255.0f), 0.0f, 255.0f));
  }
}

}  // namespace

std::optional<TextImage> render_text_block(const TextBlock& block) {
  if (block.words.empty() && block.subtitle_lines.empty()) return std::nullopt;
  // Written as a negated comparison so that NaN is rejected too; the second test stops infinity.
  if (!(block.size >= 2) || !std::isfinite(block.size)) return std::nullopt;
  const auto faces = font_set(block.font);
  if (faces.empty()) return std::nullopt;

  const float size = block.size;
  const FontSet title = FontSet::at(faces, size);
  const FontSet subtitle = FontSet::at(faces, kSubtitleScale * size);
  // fmax returns the other operand when one is NaN, so a NaN width falls back to twice the size
  // and a NaN padding to 0.
  const float limit = std::fmax(block.max_width, 2 * size);
  const float padding = std::fmax(block.padding, 0.0f);

  const std::vector<TitleLine> lines = wrap_words(title, block.words, limit);
  std::vector<ShapedText> subtitles;
  for (const std::string& text : block.subtitle_lines) subtitles.push_back(shape_text(subtitle, text));

  float widest = 0;
  for (const TitleLine& line : lines) widest = std::fmax(widest, line.width);
  for (const ShapedText& line : subtitles) widest = std::fmax(widest, line.width);
  const float gap = !lines.empty() && !subtitles.empty() ? kTitleSubtitleGap * size : 0;
  const float title_advance = kTitleLineAdvance * size;
  const float subtitle_advance = kSubtitleLineAdvance * kSubtitleScale * size;
  const double title_height = static_cast<double>(lines.size()) * title_advance;
  // At size 100 with padding 10, two title lines and one subtitle give a height of 20 + 224 + 30 +
  // 56.7 = 330.7.
  const ImageSize image = text_image_size(
      widest + 2.0 * padding,
      2.0 * padding + title_height + gap + static_cast<double>(subtitles.size()) * subtitle_advance,
      "title");
  Canvas canvas(image.width, image.height, block.shadow);

  std::vector<std::string_view> word_texts;
  for (const TextWord& word : block.words) word_texts.push_back(word.text);
  // Decided once from all the words together, so every title line runs the same way.
  const bool rtl = is_right_to_left(word_texts);

  const LineMetrics title_metrics = line_metrics(title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TitleLine& line = lines[i];
    const float top = padding + static_cast<float>(i) * title_advance;
    // Centres the font's line height within the advance: with an advance of 112, a line height of
    // 100 and an ascent of 80, the baseline lies 86 below the top.
    const float baseline = top + (title_advance - title_metrics.line_height) * 0.5f + title_metrics.ascent;
    const float offset = align_offset(block.align, widest, line.width);
    for (const PlacedWord& placed : line.words) {
      // Mirrors the word within its line: in a line of 200, a word of width 60 at 0 moves to 140,
      // so the first word ends at the right edge.
      const float x = rtl ? line.width - placed.x - placed.shaped.width : placed.x;
      const TextWord& word = *placed.word;
      draw_shaped(canvas, title, placed.shaped, padding + offset + x, baseline,
                  word.accent == 1 ? block.accent_color : block.color, word.opacity, word.blur);
    }
  }

  const LineMetrics subtitle_metrics = line_metrics(subtitle);
  for (std::size_t j = 0; j < subtitles.size(); ++j) {
    const float top = padding + static_cast<float>(title_height) + gap + static_cast<float>(j) * subtitle_advance;
    const float baseline =
        top + (subtitle_advance - subtitle_metrics.line_height) * 0.5f + subtitle_metrics.ascent;
    // Each subtitle is shaped as one piece, so there are no word positions to mirror; only the
    // alignment moves it.
    draw_shaped(canvas, subtitle, subtitles[j], padding + align_offset(block.align, widest, subtitles[j].width),
                baseline, block.subtitle_color, block.subtitle_opacity, 0);
  }

  // Must follow all drawing, since it blurs the mask in place and changes the alpha of the
  // finished pixels.
  if (block.shadow) apply_soft_shadow(canvas, size);
  return std::move(canvas).into_image();
}

}  // namespace vl_render::text
