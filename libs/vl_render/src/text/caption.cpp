#include <algorithm>
#include <cmath>
#include <span>

#include "text/image_size.h"
#include "text/numeric.h"
#include "text/scratch.h"
#include "text/rounded_box.h"
#include "text/script_classes.h"
#include "vl_render/text/canvas.h"
#include "vl_render/text/layouts.h"
#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

constexpr float kMinScale = 0.2f;  // a caption is never shrunk below a fifth of its size

struct LaidWord {
  const CaptionWord* word;
  ShapedText shaped;
  float x = 0;
  float drop = 0;  // rise offset, pixels downwards
};

// Places the words shaped at `set`, left to right from px with the gaps between neighbours.
std::vector<LaidWord> lay_out(const FontSet& set, const std::vector<const CaptionWord*>& words,
                              std::vector<ShapedText> shaped, float px, float& total) {
  std::vector<LaidWord> out;
  total = 0;
  float x = px;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      const float gap = word_gap(set, words[i - 1]->text, words[i]->text);
      x += out.back().shaped.width + gap;
      total += gap;
    }
    out.push_back({words[i], std::move(shaped[i]), x, 0});
    total += out.back().shaped.width;
  }
  return out;
}

// Rasterises one word alone into a scratch strip around it (so that forty words do not clear
// forty whole images) and hands each lit pixel to `use(index, coverage)`.
template <class Use>
void word_coverage(const Canvas& canvas, const FontSet& set, const LaidWord& w, float baseline,
                   Use use) {
  // Glyph ink may reach past the advances and above the ascent or below the descent.
  const float margin = 0.5f * set.size_x + 2;
  const LineMetrics metrics = line_metrics(set);
  const std::size_t x0 = saturating_size(std::floor(w.x - margin));
  const std::size_t x1 = std::min(canvas.width, saturating_size(std::ceil(w.x + w.shaped.width + margin)));
  const std::size_t y0 = saturating_size(std::floor(baseline - metrics.ascent - margin));
  const std::size_t y1 =
      std::min(canvas.height,
               saturating_size(std::ceil(baseline - metrics.ascent + metrics.line_height + margin)));
  if (x1 <= x0 || y1 <= y0) return;
  const std::size_t sw = x1 - x0, sh = y1 - y0;
  std::vector<float>& strip = scratch_zeros(Scratch::WordStrip, sw * sh);
  rasterize_shaped(set, w.shaped, w.x - static_cast<float>(x0), baseline - static_cast<float>(y0),
                   strip, sw, sh);
  for (std::size_t y = 0; y < sh; ++y) {
    for (std::size_t x = 0; x < sw; ++x) {
      const float c = strip[y * sw + x];
      if (c > 0) use((y0 + y) * canvas.width + x0 + x, c);
    }
  }
}

// The caption's words laid out in reading order at the size they fit in (`u`), and the width
// they take together.
struct FittedWords {
  std::vector<LaidWord> laid;
  float u = 0;
  float total = 0;
};

// Shapes the words at the caption's size and, where they are wider than it allows, shrinks
// them to fit (never below kMinScale).
FittedWords fit_words(const CaptionText& caption, std::span<const Face* const> faces,
                      const std::vector<const CaptionWord*>& words) {
  float u = caption.size;
  std::vector<ShapedText> shaped;
  for (const CaptionWord* word : words) shaped.push_back(shape_text(FontSet::at(faces, u), word->text));
  float total = 0;
  std::vector<LaidWord> laid = lay_out(FontSet::at(faces, u), words, shaped, 0.45f * u, total);
  if (total > 0 && 0.9f * u + total > caption.max_width) {
    const float factor = std::fmax((caption.max_width - 0.9f * u) / total, kMinScale);
    u *= factor;
    for (ShapedText& s : shaped) s = rescaled(std::move(s), factor);
    laid = lay_out(FontSet::at(faces, u), words, std::move(shaped), 0.45f * u, total);
  }
  return {std::move(laid), u, total};
}

// The words' shadow: their coverage, offset down, blurred twice and blended in black.
void draw_shadow(Canvas& canvas, const FontSet& set, const std::vector<LaidWord>& laid, float baseline, float u) {
  std::vector<float>& shade = scratch_zeros(Scratch::CaptionShadow, canvas.width * canvas.height);
  for (const LaidWord& w : laid) {
    const float opacity = w.word->opacity;
    if (!(opacity > 0)) continue;
    word_coverage(canvas, set, w, baseline + w.drop + 0.04f * u,
                  [&](std::size_t i, float c) { shade[i] = std::max(shade[i], c * opacity); });
  }
  const std::uint32_t radius = std::max<std::uint32_t>(round_radius(0.07f * u), 1);
  box_blur(shade, canvas.width, canvas.height, radius);
  box_blur(shade, canvas.width, canvas.height, radius);
  for (std::size_t i = 0; i < shade.size(); ++i) {
    if (shade[i] > 0) canvas.blend(i, {0, 0, 0}, std::min(shade[i] * 1.6f, 1.0f) * 0.75f);
  }
}

// A rounded box in the highlight colour behind each active word that shows.
void draw_highlight_boxes(Canvas& canvas, const std::vector<LaidWord>& laid, const Rgba& hl, float py,
                          float line_height, float u) {
  for (const LaidWord& w : laid) {
    if (!w.word->active || !(w.word->opacity > 0)) continue;
    const float line_top = py + w.drop;
    const RoundedBox box{w.x - 0.16f * u, line_top - 0.02f * u, w.x + w.shaped.width + 0.16f * u,
                         line_top + line_height + 0.02f * u, 0.18f * u};
    const float strength = w.word->opacity * hl[3];
    blend_rounded_box(canvas, box, {hl[0], hl[1], hl[2]}, [&](std::size_t) { return strength; });
  }
}

// Each word that shows in its colour: the highlight's where it is active and no box marks it.
void draw_words(Canvas& canvas, const FontSet& set, const std::vector<LaidWord>& laid, const CaptionText& caption,
                float baseline) {
  for (const LaidWord& w : laid) {
    const float opacity = w.word->opacity;
    if (!(opacity > 0)) continue;
    const Rgba& color = w.word->active && !caption.highlight_box ? caption.highlight_color : caption.text_color;
    const Rgb rgb{color[0], color[1], color[2]};
    const float strength = opacity * color[3];
    word_coverage(canvas, set, w, baseline + w.drop,
                  [&](std::size_t i, float c) { canvas.blend(i, rgb, c * strength); });
  }
}

}  // namespace

std::optional<TextImage> render_caption(const CaptionText& caption) {
  std::vector<const CaptionWord*> words;
  for (const CaptionWord& word : caption.words) {
    if (word.visible) words.push_back(&word);
  }
  if (words.empty()) return std::nullopt;
  if (!(caption.size >= 2) || !std::isfinite(caption.size)) return std::nullopt;
  const auto faces = font_set(caption.font);
  if (faces.empty()) return std::nullopt;

  std::vector<std::string_view> texts;
  for (const CaptionWord* word : words) texts.push_back(word->text);
  const bool rtl = is_right_to_left(texts);
  if (rtl) std::reverse(words.begin(), words.end());

  FittedWords fitted = fit_words(caption, faces, words);
  std::vector<LaidWord>& laid = fitted.laid;
  const float u = fitted.u;
  const FontSet set = FontSet::at(faces, u);
  const float px = 0.45f * u;
  const float py = 0.28f * u;
  const float line_height = line_metrics(set).line_height;
  const float box_height = 2 * py + line_height;
  const ImageSize image = text_image_size(static_cast<double>(fitted.total) + 2.0 * px,
                                          0.35 * u + 2.0 * py + line_height, "caption");
  Canvas canvas(image.width, image.height, false);
  for (LaidWord& w : laid) w.drop = w.word->rise * 0.33f * u;

  const bool growing = caption.grow && !rtl;
  float box_end = laid.back().x + laid.back().shaped.width;
  if (growing) {
    box_end = px;
    for (const LaidWord& w : laid) {
      if (w.word->opacity > 0) box_end = w.x + w.shaped.width;
    }
  }

  if (caption.box_opacity > 0) {
    const float right = growing ? box_end + px : static_cast<float>(canvas.width);
    const RoundedBox box{0, 0, right, box_height, std::min(0.35f * u, 0.22f * box_height)};
    blend_rounded_box(canvas, box, caption.box_color,
                      [&](std::size_t) { return caption.box_opacity; });
  }

  const float baseline = py + line_metrics(set).ascent;
  if (caption.shadow) draw_shadow(canvas, set, laid, baseline, u);
  if (caption.highlight_box) draw_highlight_boxes(canvas, laid, caption.highlight_color, py, line_height, u);
  draw_words(canvas, set, laid, caption, baseline);
  return std::move(canvas).into_image();
}

}  // namespace vl_render::text
