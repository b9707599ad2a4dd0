#pragma once
// The images of the built-in cursor sets, drawn on request from outlines, discs or small
// bitmaps at two pixels per logical unit. Pure: no files, no state, no failure.
//
//   "macos"  dark shapes with a white outline    "light"  the same, white with a dark outline
//   "pixel"  bitmaps of arrow, hand and I-beam   "dot", "touch"  discs, one image for every type
//   "macos-tahoe" and any other id draw nothing (the recording's own images are used).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vl_session::cursor_sets {

struct CursorImage {
  std::vector<std::uint8_t> pixels;  // RGBA8, rows from the top, straight alpha
  double hotspot_x = 0;              // logical units from the top-left corner
  double hotspot_y = 0;
  double width = 0;  // logical size
  double height = 0;
  std::uint32_t width_px = 0;
  std::uint32_t height_px = 0;
  friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

struct CursorSetInfo {
  std::string_view id;
  std::string_view label;
};
// Every set, in the order the cursor section lists them.
inline constexpr CursorSetInfo kCursorSets[] = {{"macos-tahoe", "Regular"}, {"macos", "Classic"},
                                                {"light", "Light"},         {"pixel", "Pixel"},
                                                {"dot", "Dot"},             {"touch", "Hand"}};

// The image of cursor type `name` (such as "arrow", "iBeam", "pointingHand") in set `set`, or
// none when the set draws nothing for it. Both texts are compared exactly.
std::optional<CursorImage> cursor_image(std::string_view set, std::string_view name);

// The cursor types that have a drawn shape, in the order of the shape table, for tools that
// list every image.
std::vector<std::string_view> shaped_cursor_types();

}  // namespace vl_session::cursor_sets
