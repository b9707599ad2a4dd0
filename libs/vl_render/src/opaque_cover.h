#pragma once
// What an opaque quad hides: the pixels every earlier quad of the frame need not shade.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "quads.h"

namespace vl_render {

// Whole pixels, [x0, x1) x [y0, y1), in output coordinates (rows top-down).
struct PixelBox {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The box of pixels quad `p` writes fully opaque (a solid or a picture at full coverage and
// alpha 1), where it has one.
std::optional<PixelBox> opaque_box(const Params& p, std::uint32_t width, std::uint32_t height);

// The box of pixels outside of which quad `q` changes nothing (empty where it changes none):
// what it is told it changes within, and a shadow's pixels where it is not faded out
// wholly. None where it may change all it covers.
std::optional<PixelBox> changed_pixels(const QuadDraw& q, std::uint32_t width, std::uint32_t height);

PixelBox intersection(const PixelBox& a, const PixelBox& b);

// The box of pixels quad `p`'s geometry may rasterise (a shadow's grown by its feather and
// offset, a turned cursor's around its turn), cut to the frame: it writes no pixel outside.
PixelBox drawn_box(const Params& p, std::uint32_t width, std::uint32_t height);

// The largest box of pixels that one quad of `quads` writes fully opaque (a solid or a
// picture at full coverage and alpha 1), with that quad's index. Blending replaces those
// pixels exactly, so every quad before it may leave them out and the frame is unchanged.
struct OpaqueCover {
  std::size_t index = 0;
  PixelBox box;
};
std::optional<OpaqueCover> largest_opaque_cover(const std::vector<QuadDraw>& quads, std::uint32_t width,
                                                std::uint32_t height);

// The largest box of `cover`'s pixels that one later quad of `quads` writes fully opaque
// wherever it lies, with that quad's index (none where no quad does): what the cover draws
// there never shows, whatever the quads between them blend over it.
std::optional<OpaqueCover> hidden_in_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                           std::uint32_t width, std::uint32_t height);

// The larger of the two bands of quad `p`'s rounded box where its coverage is exactly 1 at
// every pixel centre, whatever its alpha (as opaque_box takes it); none where it is empty.
std::optional<PixelBox> covered_box(const Params& p, std::uint32_t width, std::uint32_t height);

// Whether a quad is a premultiplied picture drawn sharp (mode 8 without blur), which the cheap
// premultiplied program draws as the composite program does where its coverage is 1.
bool is_sharp_premultiplied(const Params& p);

// Whether a quad drawn first rasterises every pixel of a `width` x `height` frame: a solid,
// picture or gradient over all of it. Blending over a cleared frame then writes the source
// itself, so it may be drawn unblended over an uncleared one.
bool writes_whole_frame(const Params& p, std::uint32_t width, std::uint32_t height);

// Whether a quad is a picture the cheap opaque-inside program draws as the composite program
// does (mode 1 without the camera grade).
bool is_plain_picture(const Params& p);

// Boxes of pixels, none empty and none overlapping another: the up to four boxes of the
// frame outside `hole` (above, below, left, right), or what is left of them as parts are cut.
struct BoxesAround {
  std::array<PixelBox, 12> boxes;
  std::size_t count = 0;
};
BoxesAround boxes_around(const PixelBox& hole, std::uint32_t width, std::uint32_t height);

// The boxes of pixels outside of which quad `q` changes nothing, where it knows its parts
// (QuadDraw::changes_in): each as changed_pixels takes its box, those that touch made one.
// None where it knows no parts, or they stay more than a BoxesAround holds.
std::optional<BoxesAround> changed_parts(const QuadDraw& q, std::uint32_t width, std::uint32_t height);

// `boxes` without the pixels of `cut`; where more pieces remain than a BoxesAround holds, none.
std::optional<BoxesAround> without(const BoxesAround& boxes, const PixelBox& cut);

// The pixels quad `p` writes fully opaque besides `box` (its opaque_box): its rounded box is
// opaque across its width between the corners and down its height between them, and the box
// is the larger of those two bands, so the other one's ends stick out of it. Those two strips
// (none empty, none where the quad has no opaque box).
BoxesAround opaque_strips(const Params& p, const PixelBox& box, std::uint32_t width, std::uint32_t height);

// The boxes of the frame outside every pixel quad `p` writes fully opaque: outside `box` (its
// opaque_box) and its opaque_strips. What is drawn before the quad need not shade those. Where
// they would make more pieces than a BoxesAround holds, the boxes around `box` alone.
BoxesAround boxes_around_opaque(const Params& p, const PixelBox& box, std::uint32_t width, std::uint32_t height);

}  // namespace vl_render
