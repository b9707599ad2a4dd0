// Cursor images: the alpha recovery of a cursor drawn on black and on white, the theme names of
// the system cursors and the built-in images used when no theme has them.

#include <algorithm>
#include <array>

#include "vl_capture/cursor_recorder.h"

namespace vl_capture::cursor {
namespace {

struct ThemeName {
  std::string_view id;
  std::string_view x_name;
};
// In the order of kSystemCursors.
constexpr std::array<ThemeName, 14> kThemeNames = {{
    {"arrow", "left_ptr"},
    {"iBeam", "xterm"},
    {"pointingHand", "hand2"},
    {"crosshair", "crosshair"},
    {"resizeLeftRight", "sb_h_double_arrow"},
    {"resizeUpDown", "sb_v_double_arrow"},
    {"windowResizeNorthWestSouthEast", "bottom_right_corner"},
    {"windowResizeNorthEastSouthWest", "bottom_left_corner"},
    {"openHand", "fleur"},
    {"operationNotAllowed", "not-allowed"},
    {"busyButClickable", "left_ptr_watch"},
    {"wait", "watch"},
    {"help", "question_arrow"},
    {"upArrow", "sb_up_arrow"},
}};
// Compares the counts only. theme_name finds entries by id, so their order does not change its
// result.
static_assert(kThemeNames.size() == kSystemCursors.size(), "theme names out of step with the system cursors");

// One image drawn from rows of text: '#' black, '.' white, anything else transparent.
CursorImage from_rows(std::initializer_list<std::string_view> rows, double hot_x, double hot_y) {
  // The longest row sets the width. The buffer starts as zeros, so blanks and the missing ends of
  // shorter rows stay fully transparent.
  CursorImage img;
  img.height = static_cast<std::uint32_t>(rows.size());
  for (auto r : rows) img.width = std::max<std::uint32_t>(img.width, static_cast<std::uint32_t>(r.size()));
  img.pixels.assign(std::size_t(img.width) * img.height * 4, 0);
  std::size_t y = 0;
  for (auto r : rows) {
    for (std::size_t x = 0; x < r.size(); ++x) {
      if (r[x] != '#' && r[x] != '.') continue;
      const std::uint8_t v = r[x] == '#' ? 0 : 255;
      std::uint8_t* p = &img.pixels[(y * img.width + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
    ++y;
  }
  img.hot_spot_x = hot_x;
  img.hot_spot_y = hot_y;
  return img;
}

}  // namespace

// A pixel of opacity alpha shows (255 - alpha) more per channel on white than on black, so the
// difference gives alpha, and the black picture, divided by alpha, gives the colour. Bytes beyond
// the shorter picture or short of a whole pixel are ignored.
std::vector<std::uint8_t> recover_from_black_and_white(std::span<const std::uint8_t> black,
                                                       std::span<const std::uint8_t> white) {
  const std::size_t pixels = std::min(black.size(), white.size()) / 4;
  std::vector<std::uint8_t> out(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* k = &black[i * 4];
    const std::uint8_t* w = &white[i * 4];
    const int diff = (w[0] + w[1] + w[2]) - (k[0] + k[1] + k[2]);
    // A pixel darker on white than on black has no meaning as opacity, so it is taken as fully
    // opaque.
    const std::uint32_t d = diff < 0 ? 0 : static_cast<std::uint32_t>(diff);
    std::uint8_t* o = &out[i * 4];
    if (d == 765) continue;  // transparent: 0, 0, 0, 0
    // Divides by three in integers, as 10923 / 32768 is just over 1/3. A sum of 382 gives 127 and
    // alpha 128; 764 gives 254 and alpha 1. Only 765 would give alpha 0, and it was skipped above,
    // so the division below never meets zero.
    const std::uint32_t alpha = 255 - ((d * 10923) >> 15);
    const auto channel = [&](std::uint8_t c) {
      // Adding alpha / 2 rounds to nearest: 64 at alpha 128 becomes 16384 / 128 = 128. The cap
      // holds a channel brighter than its alpha allows.
      return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255u + alpha / 2) / alpha));
    };
    // The first and third channels change places between input and output.
    o[0] = channel(k[2]);
    o[1] = channel(k[1]);
    o[2] = channel(k[0]);
    o[3] = static_cast<std::uint8_t>(alpha);
  }
  return out;
}

// An unknown id gives an empty view.
std::string_view theme_name(std::string_view id) {
  for (const auto& t : kThemeNames)
    if (t.id == id) return t.x_name;
  return {};
}

// Any id without a drawing of its own gets the arrow, so there is always an image. The hot spot is
// the middle of the 7x15 beam and of the 9x9 cross, and the tip of the arrow.
CursorImage builtin_image(std::string_view id) {
  if (id == "iBeam")
    return from_rows({"###.###", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
                      "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "###.###"},
                     3, 7);
  if (id == "crosshair")
    return from_rows({"    #    ", "    #    ", "    #    ", "    #    ", "#########", "    #    ", "    #    ",
                      "    #    ", "    #    "},
                     4, 4);
  return from_rows({"#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#", "#........#",
                    "#.....####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#", "      ##"},
                   0, 0);
}

// Size and pixel count are copied unchecked; the recorder tests both before it stores an image.
CursorImage to_cursor_image(const vl_platform::CursorPixels& p) {
  CursorImage img;
  img.pixels = p.rgba;
  img.width = p.width;
  img.height = p.height;
  img.hot_spot_x = p.hot_x;
  img.hot_spot_y = p.hot_y;
  return img;
}

}  // namespace vl_capture::cursor
