/*
 * Draws a row of keyboard keys as an image: a rounded plate, a lighter rounded cap for each key
 * and a centred label on it. Labels are shaped once at the requested size and laid out; a row
 * wider than allowed is scaled down and laid out again. From then on all measures derive from the
 * final f, so the layout, the canvas size and the font set for the labels must use the same value.
 * Label coverage is gathered in one buffer and blended last, over the caps.
 */
#include <algorithm>
#include <cmath>

#include "text/image_size.h"
#include "text/rounded_box.h"
#include "vl_render/text/canvas.h"
#include "vl_render/text/layouts.h"
#include "vl_render/text/raster.h"

namespace vl_render::text {
namespace {

constexpr float kMinKeycapScale = 0.2f;
constexpr float kLabelScale = 0.52f;

struct Cap {
  ShapedText label;
  float width = 0;
  float x = 0;
};

struct Row {
  std::vector<Cap> caps;
  float d = 0;  // the gap between caps and the outer padding
  float width = 0;
};

// The caps of labels shaped at size f.
Row lay_out(std::vector<ShapedText> labels, float f) {
  Row row;
  row.d = 0.16f * f;
  float x = row.d;
  for (ShapedText& label : labels) {
    Cap cap;
    cap.label = std::move(label);
    // A cap is at least as wide as it is high: at f = 20 a label 5 wide would need 17 and gets 20,
    // while one 10 wide gets 22.
    cap.width = std::fmax(cap.label.width + 0.6f * f, f);
    cap.x = x;
    x += cap.width + row.d;
    row.caps.push_back(std::move(cap));
  }
  row.width = x;  // (caps + 1) x d + the sum of the cap widths
  return row;
}

}  // namespace

std::optional<TextImage> render_keycaps(const KeycapRow& request) {
  if (request.keys.empty()) return std::nullopt;
  // Written as a negated comparison so that NaN is turned away too.
  if (!(request.size >= 4) || !std::isfinite(request.size)) return std::nullopt;
  const auto faces = font_set(request.font);
  if (faces.empty()) return std::nullopt;

  float f = request.size;
  std::vector<ShapedText> shaped_labels;
  for (const std::string& key : request.keys) {
    shaped_labels.push_back(shape_text(FontSet::at(faces, kLabelScale * f), key));
  }
  // Passes a copy, because the labels are needed again if the row has to shrink.
  Row row = lay_out(shaped_labels, f);
  if (row.width > request.max_width) {
    // A row 500 wide with 400 allowed gets factor 0.8. With only 50 allowed the factor stops at
    // 0.2, so the row stays 100 wide and exceeds the limit.
    const float factor = std::fmax(request.max_width / row.width, kMinKeycapScale);
    f *= factor;
    for (ShapedText& label : shaped_labels) label = rescaled(std::move(label), factor);
    row = lay_out(std::move(shaped_labels), f);
  }
  const float d = row.d;
  const ImageSize image = text_image_size(row.width, 2 * d + f, "keycaps");
  Canvas canvas(image.width, image.height, false);
  const float height = static_cast<float>(canvas.height);

  const Rgba& plate = request.cap_color;
  blend_rounded_box(canvas,
                    {0, 0, static_cast<float>(canvas.width), height, std::min(d + 0.22f * f, height / 2)},
                    {plate[0], plate[1], plate[2]}, [&](std::size_t) { return plate[3]; });
  const Rgba& text = request.text_color;
  const Rgb text_rgb{text[0], text[1], text[2]};
  // The caps are lit a little more above their lower tenth, which reads as a key's edge.
  const auto tint = [&](std::size_t y) {
    // The pixel centre decides: at f = 20 the gap d is 3.2 and the limit 21.2, so row 20 gets 0.16
    // and row 21 gets 0.08.
    return static_cast<float>(y) + 0.5f <= d + 0.9f * f ? 0.16f : 0.08f;
  };
  for (const Cap& cap : row.caps) {
    blend_rounded_box(canvas, {cap.x, d, cap.x + cap.width, d + f, 0.22f * f}, text_rgb, tint);
  }

  const FontSet labels = FontSet::at(faces, kLabelScale * f);
  const LineMetrics metrics = line_metrics(labels);
  // Centres the line box in the cap, goes down by the ascent to the baseline, then lifts the text
  // by 3% of the cap height.
  const float baseline = d + (f - metrics.line_height) * 0.5f + metrics.ascent - 0.03f * f;
  std::vector<float> coverage(canvas.width * canvas.height, 0.0f);
  for (const Cap& cap : row.caps) {
    rasterize_shaped(labels, cap.label, cap.x + (cap.width - cap.label.width) * 0.5f, baseline,
                     coverage, canvas.width, canvas.height);
  }
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    if (coverage[i] > 0) canvas.blend(i, text_rgb, coverage[i] * text[3]);
  }
  return std::move(canvas).into_image();
}

}  // namespace vl_render::text
