#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "vl_render/text/layouts.h"
#include "text_test_fonts.h"
#include "vl_render/text/shaping.h"

namespace vl_render::text {
namespace {

using testing::sans;

const std::uint8_t* pixel(const TextImage& image, std::size_t x, std::size_t y) {
  return &image.rgba[(y * image.width + x) * 4];
}

TextBlock title(std::vector<std::string> words, float size, float max_width) {
  TextBlock block;
  for (std::string& w : words) block.words.push_back({std::move(w), 0, 1, 0, 0});
  block.size = size;
  block.max_width = max_width;
  return block;
}

CaptionText caption(std::vector<std::string> words, float size, float max_width) {
  CaptionText c;
  for (std::string& w : words) c.words.push_back({std::move(w), 1, 0, true, false});
  c.size = size;
  c.max_width = max_width;
  return c;
}

KeycapRow keycaps(std::vector<std::string> keys, float size) {
  KeycapRow row;
  row.keys = std::move(keys);
  row.size = size;
  row.max_width = 10000;
  return row;
}

TEST(TextLayout, RequestsWithNothingToDrawGiveNoImage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(render_text_block(title({}, 40, 500)));
  EXPECT_FALSE(render_text_block(title({"Hi"}, 1.9f, 500)));
  EXPECT_FALSE(render_text_block(title({"Hi"}, nan, 500)));
  EXPECT_TRUE(render_text_block(title({"Hi"}, 2, 500)));
  CaptionText hidden = caption({"Hi", "there"}, 40, 500);
  for (CaptionWord& w : hidden.words) w.visible = false;
  EXPECT_FALSE(render_caption(hidden));
  EXPECT_FALSE(render_caption(caption({"Hi"}, 1.5f, 500)));
  EXPECT_FALSE(render_keycaps(keycaps({}, 40)));
  EXPECT_FALSE(render_keycaps(keycaps({"A"}, 3.9f)));
  EXPECT_TRUE(render_keycaps(keycaps({"A"}, 4)));
}

TEST(TextLayout, AWordWiderThanTheLimitStaysOnOneLineAndWidensTheImage) {
  TextBlock block = title({"Extraordinarily"}, 40, 50);
  block.padding = 10;
  const auto image = render_text_block(block);
  ASSERT_TRUE(image);
  const float word = shape_text(sans(40), "Extraordinarily").width;
  EXPECT_EQ(image->width, static_cast<std::uint32_t>(std::ceil(word + 20)));
  EXPECT_EQ(image->height, static_cast<std::uint32_t>(std::ceil(20 + 1.12f * 40)));
}

TEST(TextLayout, WordsShareALineOnlyWithTheSameLineKeyAndWithinTheLimit) {
  const auto height_of = [](TextBlock b) { return render_text_block(b)->height; };
  const std::uint32_t one_line = static_cast<std::uint32_t>(std::ceil(1.12f * 40));
  TextBlock same = title({"One", "two"}, 40, 1000);
  EXPECT_EQ(height_of(same), one_line);
  TextBlock split = same;
  split.words[1].line = 1;
  EXPECT_EQ(height_of(split), static_cast<std::uint32_t>(std::ceil(2 * 1.12f * 40)));
  TextBlock narrow = title({"One", "two"}, 40, 100);
  EXPECT_EQ(height_of(narrow), static_cast<std::uint32_t>(std::ceil(2 * 1.12f * 40)));
  TextBlock with_subtitle = same;
  with_subtitle.subtitle_lines = {"below"};
  EXPECT_EQ(height_of(with_subtitle),
            static_cast<std::uint32_t>(std::ceil(1.12f * 40 + 0.3f * 40 + 1.35f * 0.42f * 40)));
}

// Mean x of the pixels drawn in pure red (the accent) and in white.
std::pair<double, double> red_and_white_centres(const TextImage& image) {
  double red = 0, red_n = 0, white = 0, white_n = 0;
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = pixel(image, x, y);
      if (p[3] < 128) continue;
      if (p[1] == 0) {
        red += static_cast<double>(x);
        ++red_n;
      } else if (p[0] == p[1]) {
        white += static_cast<double>(x);
        ++white_n;
      }
    }
  }
  return {red / red_n, white / white_n};
}

TEST(TextLayout, RightToLeftTitlesPutTheirFirstWordRightmost) {
  struct Case {
    std::vector<std::string> words;
    bool first_rightmost;
  };
  const Case cases[] = {{{"שלום", "עולם"}, true},
                        {{"مرحبا", "بكم"}, true},
                        {{"Hello", "world"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    TextBlock block = title(c.words, 40, 1000);
    block.words[0].accent = 1;
    block.accent_color = {1, 0, 0, 1};
    const auto image = render_text_block(block);
    ASSERT_TRUE(image);
    const auto [red, white] = red_and_white_centres(*image);
    EXPECT_EQ(red > white, c.first_rightmost);
  }
}

TEST(TextLayout, TextAlphaIsTheCoverageWithoutShadowAndTheShadowIsBlackAroundTheText) {
  TextBlock block = title({"Shadow"}, 40, 1000);
  block.padding = 12;
  const auto plain = render_text_block(block);
  block.shadow = true;
  const auto shaded = render_text_block(block);
  ASSERT_TRUE(plain && shaded);
  ASSERT_EQ(plain->rgba.size(), shaded->rgba.size());
  std::size_t dark_halo = 0;
  for (std::size_t i = 0; i < plain->rgba.size(); i += 4) {
    const std::uint8_t* p = &plain->rgba[i];
    const std::uint8_t* s = &shaded->rgba[i];
    EXPECT_EQ(p[0], p[3]);  // premultiplied white: colour equals alpha
    EXPECT_EQ(s[0], p[0]) << "the shadow leaves the colour channels";
    EXPECT_GE(s[3], p[3]);
    if (p[3] == 0 && s[3] > 0) ++dark_halo;
  }
  EXPECT_GT(dark_halo, 100u);
}

TEST(TextLayout, CjkCaptionsNeedNoSpacesAndMixedOnesGetOne) {
  const auto width_of = [](std::vector<std::string> words) {
    return render_caption(caption(std::move(words), 40, 2000))->width;
  };
  const FontSet set = sans(40);
  const float a = shape_text(set, "这是").width, b = shape_text(set, "字幕").width;
  const float pad = 2 * 0.45f * 40;
  EXPECT_EQ(width_of({"这是", "字幕"}), static_cast<std::uint32_t>(std::ceil(a + b + pad)));
  const float hi = shape_text(set, "Hi").width;
  EXPECT_EQ(width_of({"Hi", "字幕"}),
            static_cast<std::uint32_t>(std::ceil(hi + space_width(set) + b + pad)));
}

TEST(TextLayout, ACaptionThatDoesNotFitShrinksButNeverBelowAFifth) {
  const auto image = render_caption(caption({"a", "caption", "far", "too", "long", "to", "fit"}, 50, 100));
  ASSERT_TRUE(image);
  const float u = 10;  // 0.2 x 50
  EXPECT_EQ(image->height, static_cast<std::uint32_t>(std::ceil(0.35f * u + 2 * 0.28f * u + u)));
  EXPECT_GT(image->width, 100u);
  // A caption that fits keeps its size.
  const auto fits = render_caption(caption({"short"}, 50, 1000));
  EXPECT_EQ(fits->height, static_cast<std::uint32_t>(std::ceil(0.35f * 50 + 2 * 0.28f * 50 + 50)));
}

TEST(TextLayout, AGrowingCaptionBoxEndsAfterTheLastWordThatHasAppeared) {
  CaptionText c = caption({"nothing", "yet"}, 40, 2000);
  c.box_opacity = 1;
  c.box_color = {1, 1, 1};
  c.grow = true;
  for (CaptionWord& w : c.words) w.opacity = 0;
  const auto empty = render_caption(c);
  ASSERT_TRUE(empty);
  const std::size_t mid = static_cast<std::size_t>(0.28f * 40 + 20);
  const float two_px = 2 * 0.45f * 40;  // 36
  EXPECT_EQ(pixel(*empty, 18, mid)[3], 255);
  EXPECT_EQ(pixel(*empty, static_cast<std::size_t>(two_px) + 1, mid)[3], 0);
  // Right to left, the box always spans the whole caption.
  CaptionText rtl = c;
  rtl.words = {{"שלום", 0, 0, true, false}, {"עולם", 0, 0, true, false}};
  const auto whole = render_caption(rtl);
  EXPECT_EQ(pixel(*whole, whole->width / 2, mid)[3], 255);
  EXPECT_GT(pixel(*whole, whole->width - 2, mid)[3], 0);
}

TEST(TextLayout, TheActiveWordIsColouredOrBoxed) {
  CaptionText c = caption({"say", "this"}, 40, 2000);
  c.words[1].active = true;
  c.text_color = {1, 1, 1, 1};
  c.highlight_color = {1, 1, 0, 1};
  const auto count_yellow = [](const TextImage& image) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      n += image.rgba[i + 3] > 200 && image.rgba[i + 2] < 40 && image.rgba[i] > 200;
    }
    return n;
  };
  const auto coloured = render_caption(c);
  c.highlight_box = true;
  const auto boxed = render_caption(c);
  ASSERT_TRUE(coloured && boxed);
  const std::size_t glyph_pixels = count_yellow(*coloured);
  EXPECT_GT(glyph_pixels, 50u);
  EXPECT_GT(count_yellow(*boxed), 3 * glyph_pixels) << "a box is larger than the glyphs";
}

TEST(TextLayout, KeycapRowsShrinkToTheirWidthButNotBelowAFifth) {
  const auto row = render_keycaps(keycaps({"⌘", "Shift", "K"}, 40));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->height, static_cast<std::uint32_t>(std::ceil(2 * 0.16f * 40 + 40)));
  KeycapRow tight = keycaps({"⌘", "Shift", "K"}, 40);
  tight.max_width = 10;
  const auto small = render_keycaps(tight);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->height, static_cast<std::uint32_t>(std::ceil(2 * 0.16f * 8 + 8)));
  EXPECT_GT(small->width, 10u);
  // The plate is opaque in the middle of the first gap, the caps tint it.
  const std::uint8_t* gap = pixel(*row, 3, row->height / 2);
  EXPECT_EQ(gap[3], 255);
}

TEST(TextLayout, OversizedTextIsCroppedToTheTextureLimitAndLogged) {
  std::ostringstream log;
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>(
      "capture", std::make_shared<spdlog::sinks::ostream_sink_st>(log)));
  const auto image = render_text_block(title({std::string(600, 'W')}, 60, 500));
  KeycapRow many = keycaps(std::vector<std::string>(300, "Enter"), 40);
  const auto caps = render_keycaps(many);
  spdlog::set_default_logger(previous);
  ASSERT_TRUE(image && caps);
  EXPECT_EQ(image->width, kMaxTextImageSide);
  EXPECT_EQ(image->rgba.size(), std::size_t{image->width} * image->height * 4);
  EXPECT_EQ(caps->width, kMaxTextImageSide);
  EXPECT_NE(log.str().find("title image of"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("keycaps image of"), std::string::npos) << log.str();
  // The start of the text is kept.
  bool lit = false;
  for (std::size_t x = 0; x < 200 && !lit; ++x) lit = pixel(*image, x, image->height / 2)[3] > 0;
  EXPECT_TRUE(lit);
}

}  // namespace
}  // namespace vl_render::text
