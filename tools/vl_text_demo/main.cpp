// vl-text-demo OUT.png: draws a title, a two-line caption with a highlighted word and a row of
// keycaps in Latin, Cyrillic, Arabic and CJK onto one picture, for a person to look at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <fstream>

#include "vl_image/png_encode.h"
#include "vl_render/text/layouts.h"

namespace {

using namespace vl_render::text;

// An opaque RGBA8 picture that the text images are blended onto, one after the other.
struct Picture {
  std::uint32_t width, height;
  std::vector<std::uint8_t> rgba;

  Picture(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgba(std::size_t{w} * h * 4) {
    // A dark diagonal gradient, so that shadows and boxes show.
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        // Runs from 0 at the top left to just under 1 at the bottom right, so red goes from 40 to
        // nearly 100.
        const float t = (static_cast<float>(x) / w + static_cast<float>(y) / h) * 0.5f;
        std::uint8_t* p = &rgba[(std::size_t{y} * w + x) * 4];
        p[0] = static_cast<std::uint8_t>(40 + 60 * t);
        p[1] = static_cast<std::uint8_t>(70 + 40 * t);
        p[2] = static_cast<std::uint8_t>(120 + 60 * t);
        p[3] = 255;
      }
    }
  }

  // Premultiplied source over the opaque picture, with its top-left corner at (x, y).
  void place(const TextImage& image, int x, int y) {
    for (std::uint32_t row = 0; row < image.height; ++row) {
      for (std::uint32_t col = 0; col < image.width; ++col) {
        // Signed, because x and y may be negative. Pixels outside the picture are skipped one by
        // one, so an image hanging over an edge is cut there.
        const int px = x + static_cast<int>(col), py = y + static_cast<int>(row);
        if (px < 0 || py < 0 || px >= static_cast<int>(width) || py >= static_cast<int>(height)) continue;
        const std::uint8_t* s = &image.rgba[(std::size_t{row} * image.width + col) * 4];
        std::uint8_t* d = &rgba[(static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)) * 4];
        // The text's colours are already multiplied by its alpha, so only the picture below is
        // scaled. Text 100 with alpha 128 over 80 gives 100 + 80 * 0.498, rounded to 140. As a
        // premultiplied colour is no larger than its alpha, the sum stays within 255. The
        // picture's own alpha is left at 255.
        const float keep = 1.0f - s[3] / 255.0f;
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::lround(s[c] + d[c] * keep));
      }
    }
  }

  // A text that could not be rendered is left out and the rest is still drawn. An image wider than
  // the picture gets a negative x and loses both ends.
  void place_centred(const std::optional<TextImage>& image, int y) {
    if (image) place(*image, (static_cast<int>(width) - static_cast<int>(image->width)) / 2, y);
  }
};

// Words from index accent_from on carry the accent flag; an index past the end, such as 9 for five
// words, accents none.
std::vector<TextWord> words_of(const std::vector<std::string>& texts, std::uint64_t line,
                               std::uint8_t accent_from) {
  std::vector<TextWord> out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out.push_back({texts[i], line, 1.0f, 0.0f, static_cast<std::uint8_t>(i >= accent_from)});
  }
  return out;
}

std::optional<TextImage> title() {
  TextBlock block;
  block.words = words_of({"Ship", "faster", "with", "Vorelle"}, 0, 3);
  // The second line goes into the same block, told apart by line number 1, so one layout has to
  // deal with Latin, Cyrillic, Arabic and CJK together.
  for (TextWord& w : words_of({"Быстрее", "·", "أسرع", "·", "更快"}, 1, 9)) block.words.push_back(w);
  block.subtitle_lines = {"Recorded, edited and captioned in minutes"};
  block.accent_color = {1.0f, 0.78f, 0.25f, 1};
  block.subtitle_color = {0.9f, 0.92f, 1, 1};
  block.size = 96;
  block.max_width = 1600;
  block.padding = 24;
  block.shadow = true;
  block.align = 1;
  block.font = FontKind::Heavy;
  return render_text_block(block);
}

// active is the index of the highlighted word; an index past the end highlights none. box chooses
// the highlight colour as well as the highlight_box style, and main draws one caption of each
// kind.
std::optional<TextImage> caption(std::vector<std::string> texts, std::size_t active, bool box) {
  CaptionText c;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    c.words.push_back({texts[i], 1.0f, 0.0f, true, i == active});
  }
  c.highlight_color = box ? Rgba{0.95f, 0.3f, 0.45f, 1} : Rgba{1.0f, 0.85f, 0.2f, 1};
  c.box_opacity = 0.6f;
  c.size = 54;
  c.max_width = 1728;
  c.highlight_box = box;
  c.shadow = true;
  return render_caption(c);
}

// The font is a parameter so that main can show one row in Sans and one in Mono with the same
// caps.
std::optional<TextImage> keycaps(std::vector<std::string> keys, FontKind font) {
  KeycapRow row;
  row.keys = std::move(keys);
  row.text_color = {1, 1, 1, 1};
  row.cap_color = {0.08f, 0.08f, 0.1f, 0.85f};
  row.size = 64;
  row.max_width = 1800;
  row.font = font;
  return render_keycaps(row);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vl-text-demo OUT.png\n");
    return 2;
  }
  Picture picture(1920, 1080);
  // The vertical positions are fixed and do not follow the height of the text above, so a larger
  // size or a longer text may need them moved.
  picture.place_centred(title(), 60);
  // Index 4 highlights "talk"; in the next caption index 2 highlights the third word.
  picture.place_centred(caption({"Every", "word", "of", "the", "talk", "appears", "here"}, 4, false), 520);
  picture.place_centred(caption({"Привет,", "это", "субтитры", "и", "مرحبا", "بكم", "这是", "字幕"}, 2, true), 620);
  picture.place_centred(keycaps({"⌘", "⇧", "K"}, FontKind::Sans), 780);
  picture.place_centred(keycaps({"Ctrl", "Alt", "Ж", "ب", "漢"}, FontKind::Mono), 900);
  // The pixels are moved out here, so nothing may be placed on the picture after this line.
  const auto png = vl_image::encode_png({picture.width, picture.height, std::move(picture.rgba)}, vl_image::kFastPng);
  if (!png) {
    std::fprintf(stderr, "vl-text-demo: %s\n", png.error().to_string().c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // Flushing before the check brings out write errors that would otherwise stay in the buffer
  // until the stream closes.
  if (!out.flush()) {
    std::fprintf(stderr, "vl-text-demo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
