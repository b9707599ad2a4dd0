#include "story_pictures.h"

#include "vl_render/color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl_companion {
namespace {

// How strongly a glow tints the background at its centre; it fades to nothing at its radius.
constexpr float kGlowStrength = 0.5f;
// The accent strip on a card, as a fraction of the card's height.
constexpr double kStripHeight = 0.035;

std::array<float, 3> rgb_of(std::string_view hex) {
  const auto color = vl_render::parse_hex_color(hex).value_or(vl_render::Color{});
  return {color.red, color.green, color.blue};
}

// A value of 0..1 as a byte, with a little ordered noise so the soft glows do not band once
// the video encoder has quantised them.
std::uint8_t to_byte(float value, std::uint32_t x, std::uint32_t y) {
  static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const float dither = (kBayer[y % 4][x % 4] + 0.5f) / 16.0f - 0.5f;
  return std::uint8_t(std::clamp(value * 255.0f + dither, 0.0f, 255.0f) + 0.5f);
}

void fill(vl::RgbaImage& image, std::uint32_t top, std::uint32_t bottom, const std::array<float, 3>& rgb) {
  for (std::uint32_t y = top; y < bottom; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::uint8_t* px = &image.pixels[(std::size_t(y) * image.width + x) * 4];
      for (int c = 0; c < 3; ++c) px[c] = to_byte(rgb[c], x, y);
      px[3] = 255;
    }
}

vl::RgbaImage blank(std::uint32_t width, std::uint32_t height) {
  return vl::RgbaImage{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
}

}  // namespace

vl::RgbaImage story_background(const vl_services::templates::StoryTemplate& story, std::uint32_t width,
                               std::uint32_t height) {
  vl::RgbaImage image = blank(width, height);
  const auto base = rgb_of(story.background);
  struct Glow {
    std::array<float, 3> rgb;
    double cx, cy, radius;
  };
  std::array<Glow, 2> glows;
  for (std::size_t i = 0; i < glows.size(); ++i) {
    const auto& g = story.glows[i];
    glows[i] = {rgb_of(g.color), g.x * width, g.y * height, std::max(g.radius * height, 1.0)};
  }
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::array<float, 3> rgb = base;
      for (const auto& g : glows) {
        const double d = std::hypot(x + 0.5 - g.cx, y + 0.5 - g.cy) / g.radius;
        if (d >= 1) continue;
        const float falloff = float((1 - d) * (1 - d));  // soft edge, brightest in the middle
        const float a = kGlowStrength * falloff;
        for (int c = 0; c < 3; ++c) rgb[c] += (g.rgb[c] - rgb[c]) * a;
      }
      std::uint8_t* px = &image.pixels[(std::size_t(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c) px[c] = to_byte(rgb[c], x, y);
      px[3] = 255;
    }
  return image;
}

vl::RgbaImage story_card(const vl_services::templates::StoryTemplate& story, std::uint32_t width,
                         std::uint32_t height) {
  vl::RgbaImage image = blank(width, height);
  const auto strip = std::min(height, std::uint32_t(std::ceil(kStripHeight * height)));
  fill(image, 0, strip, rgb_of(story.accent));
  fill(image, strip, height, rgb_of(story.card));
  return image;
}

}  // namespace vl_companion
