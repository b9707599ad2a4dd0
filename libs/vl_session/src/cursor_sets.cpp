/*
 * Draws cursor pictures in code from polygons, discs and small character bitmaps. The set name
 * picks the way of drawing, and for all but the disc sets the cursor type picks the shape.
 * Polygons and discs share one supersampler that asks for a colour at each sample point, while
 * bitmaps are written cell by cell. Sizes and hot spots are in logical units, and the RGBA pixels
 * are made at two per unit, with colours not multiplied by alpha.
 */
#include "vl_session/cursor_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace vl_session::cursor_sets {
namespace {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
constexpr Rgba kDark{20, 20, 20, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

struct Pt {
  double x, y;
};

enum class Shape { Arrow, PointingHand, IBeam, Crosshair, OpenHand, ClosedHand };

struct TypeShape {
  std::string_view type;
  Shape shape;
};
// Types that are not listed have no shape, so the shaped sets draw nothing for them. Several types
// share one shape.
constexpr TypeShape kTypeShapes[] = {
    {"arrow", Shape::Arrow},
    {"contextualMenu", Shape::Arrow},
    {"dragCopy", Shape::Arrow},
    {"dragLink", Shape::Arrow},
    {"disappearingItem", Shape::Arrow},
    {"busyButClickable", Shape::Arrow},
    {"operationNotAllowed", Shape::Arrow},
    {"pointingHand", Shape::PointingHand},
    {"iBeam", Shape::IBeam},
    {"iBeamCursorForVerticalLayout", Shape::IBeam},  // not rotated
    {"crosshair", Shape::Crosshair},
    {"openHand", Shape::OpenHand},
    {"closedHand", Shape::ClosedHand},
};

std::optional<Shape> shape_of(std::string_view type) {
  for (const TypeShape& t : kTypeShapes) {
    if (t.type == type) return t.shape;
  }
  return std::nullopt;
}

// ---- vector shapes, in logical units ----

// An outline polygon, or (as_bar) a crease bar filled with the stroke colour and no outline.
struct Outline {
  // Only a view: the points must outlive it, as the constant tables below do.
  std::span<const Pt> points;
  bool as_bar = false;
};

// The last point is joined to the first by the code that reads these outlines, so the first is not
// repeated.
constexpr Pt kArrow[] = {{2, 2}, {2, 21.5}, {6.8, 17.3}, {10.1, 25}, {13.3, 23.6}, {10, 16.1}, {16.5, 16.1}};
constexpr Pt kHand[] = {{9, 2},    {12, 2},     {12.6, 3},   {12.6, 12.5}, {17, 13}, {21, 13.8}, {24, 15},
                        {25, 17},  {24.6, 22.5}, {22.5, 27}, {20, 29},     {11.5, 29}, {9, 27.5}, {4, 20.5},
                        {3.6, 18}, {5, 16.5},   {7, 16.8},   {8.6, 18.5},  {8.6, 3}};
constexpr Pt kOpenHand[] = {{6, 12},    {7.5, 9.5}, {9.5, 10.5}, {10, 6},  {12.5, 5}, {13.5, 9.5},
                            {15, 3.5},  {17.5, 3.5}, {18, 9.5},  {20.5, 5}, {23, 6},   {22.5, 13},
                            {26, 11},   {28, 13},   {25, 22},    {22, 27}, {12, 27.5}, {7, 20}};
constexpr Pt kClosedHand[] = {{6, 15.5},  {7, 12.5},  {9.5, 11.5}, {11, 13},  {11.5, 10.5}, {13.5, 9},  {15.5, 10.5},
                              {16.5, 9},  {18.5, 8.5}, {20, 10.5}, {21, 9},   {23.5, 9.5},  {24.5, 12}, {26, 11.5},
                              {27, 14},   {26.5, 20}, {24, 25},    {19, 27},  {12, 27},     {8, 24},    {6.5, 19}};

// Rectangles x0..x1, y0..y1 with their corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1).
#define VL_RECT(x0, x1, y0, y1) {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}
constexpr Pt kHandBars[3][4] = {VL_RECT(12.4, 13.4, 12.5, 18), VL_RECT(16.4, 17.4, 13.3, 18.3),
                                VL_RECT(20.4, 21.4, 14.2, 18.7)};
constexpr Pt kIBeam[5][4] = {VL_RECT(10, 12.4, 4, 20), VL_RECT(5.5, 10.5, 2, 4.4), VL_RECT(11.9, 16.9, 2, 4.4),
                             VL_RECT(5.5, 10.5, 19.6, 22), VL_RECT(11.9, 16.9, 19.6, 22)};
constexpr Pt kCrosshair[2][4] = {VL_RECT(11, 13, 2, 22), VL_RECT(2, 22, 11, 13)};
#undef VL_RECT

struct VectorShape {
  // The hot spot is in the same logical units as the size, measured from the top left corner.
  double width, height, hot_x, hot_y;
  std::vector<Outline> parts;  // in drawing order
};

VectorShape vector_shape(Shape s) {
  switch (s) {
    case Shape::Arrow: return {24, 32, 2, 2, {{kArrow}}};
    case Shape::PointingHand:
      return {28, 32, 10.8, 2, {{kHand}, {kHandBars[0], true}, {kHandBars[1], true}, {kHandBars[2], true}}};
    case Shape::IBeam: return {22, 24, 11.2, 12, {{kIBeam[0]}, {kIBeam[1]}, {kIBeam[2]}, {kIBeam[3]}, {kIBeam[4]}}};
    case Shape::Crosshair: return {24, 24, 12, 12, {{kCrosshair[0]}, {kCrosshair[1]}}};
    case Shape::OpenHand: return {32, 32, 16, 16, {{kOpenHand}}};
    case Shape::ClosedHand: return {32, 32, 16, 16, {{kClosedHand}}};
  }
  // Reached only by a value outside the enum; the shape then has no size and its picture no
  // pixels.
  return {};
}

constexpr double kStrokeWidth = 1.1;

// Even-odd rule, an edge counting when the sample's horizontal ray crosses it to the right.
bool inside(std::span<const Pt> poly, double x, double y) {
  bool in = false;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Pt& q = poly[i];
    const Pt& p = poly[i == 0 ? poly.size() - 1 : i - 1];
    // An edge counts when exactly one of its ends lies below the ray's height, so a corner shared
    // by two edges is not counted twice by mistake. The same test leaves out horizontal edges,
    // which makes the division by p.y - q.y possible.
    if ((y < q.y) != (y < p.y) && (y - q.y) * (p.x - q.x) / (p.y - q.y) + q.x > x) in = !in;
  }
  return in;
}

// The distance to the nearest edge, without a sign; the caller asks inside for the side.
double outline_distance(std::span<const Pt> poly, double x, double y) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Pt& q = poly[i];
    const Pt& p = poly[i == 0 ? poly.size() - 1 : i - 1];
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double len2 = dx * dx + dy * dy;
    // The projection is clamped to the edge, so beyond its ends the distance is to the corner. Two
    // equal points would divide by zero and use the point itself.
    const double t = len2 > 0 ? std::clamp(((x - p.x) * dx + (y - p.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - (p.x + t * dx), y - (p.y + t * dy)));
  }
  return best;
}

// Two pixels per unit, rounded up: 28 gives 56 and 10.3 gives 21. The clamp comes before the cast
// because converting a double out of range is undefined.
std::uint32_t pixel_extent(double logical) {
  const double px = std::ceil(2 * logical);
  return static_cast<std::uint32_t>(std::clamp(px, 0.0, 4294967295.0));
}

// Sixteen samples per pixel; `sample` gives the colour of the topmost cover, or none. A pixel
// averages its covered samples' colours by alpha and takes a sixteenth of their alpha sum.
template <class Sample>
CursorImage supersample(double width, double height, double hot_x, double hot_y, Sample&& sample) {
  CursorImage img;
  img.width = width;
  img.height = height;
  img.hotspot_x = hot_x;
  img.hotspot_y = hot_y;
  img.width_px = pixel_extent(width);
  img.height_px = pixel_extent(height);
  // Starts fully transparent; pixels without cover are left that way. Widening to size_t first
  // keeps the product from overflowing in 32 bits.
  img.pixels.assign(std::size_t{img.width_px} * img.height_px * 4, 0);
  for (std::uint32_t i = 0; i < img.height_px; ++i) {
    for (std::uint32_t j = 0; j < img.width_px; ++j) {
      std::uint64_t sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
      for (int t = 0; t < 4; ++t) {
        for (int s = 0; s < 4; ++s) {
          // The samples sit in the centres of a 4 x 4 grid, and the division by 2 turns pixels
          // into units: pixel 3 with s = 0 samples at 3.125 / 2 = 1.5625.
          const std::optional<Rgba> c = sample((j + (s + 0.5) / 4) / 2, (i + (t + 0.5) / 4) / 2);
          if (!c) continue;
          sum_a += c->a;
          // Weighting by alpha keeps a faint sample from tinting the pixel as much as a solid one.
          sum_r += std::uint64_t{c->r} * c->a;
          sum_g += std::uint64_t{c->g} * c->a;
          sum_b += std::uint64_t{c->b} * c->a;
        }
      }
      // Also keeps the averages below from dividing by zero.
      if (sum_a == 0) continue;
      std::uint8_t* px = &img.pixels[(std::size_t{i} * img.width_px + j) * 4];
      px[0] = static_cast<std::uint8_t>(sum_r / sum_a);
      px[1] = static_cast<std::uint8_t>(sum_g / sum_a);
      px[2] = static_cast<std::uint8_t>(sum_b / sum_a);
      // With 8 of 16 samples covered at alpha 255 this is 2040 / 16 = 127, while the colour keeps
      // its full strength because it is divided by the alpha sum instead.
      px[3] = static_cast<std::uint8_t>(sum_a / 16);
    }
  }
  return img;
}

// Overlapping parts are not merged: each has its own outline, and a later part's fill or stroke
// replaces what an earlier one left at that point. A part that does not reach the point leaves the
// cover as it was.
CursorImage draw_vector(Shape s, Rgba fill, Rgba stroke) {
  const VectorShape shape = vector_shape(s);
  return supersample(shape.width, shape.height, shape.hot_x, shape.hot_y, [&](double x, double y) {
    std::optional<Rgba> cover;  // the last covering part wins
    for (const Outline& part : shape.parts) {
      const double stroke_width = part.as_bar ? 0 : kStrokeWidth;
      // A crease bar takes the stroke colour so that it shows against the hand's fill.
      const Rgba part_fill = part.as_bar ? stroke : fill;
      const bool in = inside(part.points, x, y);
      if (stroke_width <= 0) {
        if (in) cover = part_fill;
        continue;
      }
      const double d = outline_distance(part.points, x, y);
      if (in) {
        // The stroke reaches 1.1 units inward but only 0.55 outward: a point 0.8 inside the edge
        // gets the stroke, one 0.8 outside gets nothing.
        cover = d < stroke_width ? stroke : part_fill;
      } else if (d < stroke_width / 2) {
        cover = stroke;
      }
    }
    return cover;
  });
}

// ---- discs ----

struct Disc {
  double radius;
  Rgba color;
};
struct DiscSet {
  double size;  // square, hotspot and discs in its centre
  // draw_discs goes through them in this order and keeps the last hit, so a larger disc placed
  // later would cover the smaller ones.
  std::array<Disc, 3> discs;  // first to third, the third on top
};
constexpr DiscSet kDot{28, {{{11, {0, 0, 0, 70}}, {7, {255, 255, 255, 230}}, {5, {30, 30, 30, 255}}}}};
constexpr DiscSet kTouch{32, {{{14, {255, 255, 255, 150}}, {11.5, {120, 120, 120, 120}}, {4, {40, 40, 40, 220}}}}};

// Overlapping discs replace each other without blending: 6 units from the centre of kDot the
// colour is the second disc's, with its alpha of 230, and nothing of the first shows through.
CursorImage draw_discs(const DiscSet& set) {
  const double c = set.size / 2;
  return supersample(set.size, set.size, c, c, [&](double x, double y) {
    std::optional<Rgba> cover;
    for (const Disc& d : set.discs) {
      if (std::hypot(x - c, y - c) <= d.radius) cover = d.color;
    }
    return cover;
  });
}

// ---- bitmaps: "#" dark, "." white, anything else transparent; a cell is 1.5 units, 3 x 3 px ----

constexpr std::string_view kPixelArrow[] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ", "#....#      ",
    "#.....#     ", "#......#    ", "#.......#   ", "#........#  ", "#.........# ", "#.....######",
    "#..#..#     ", "#.#.#..#    ", "##  #..#    ", "#    #..#   ", "     #..#   ", "      ##    ",
};
constexpr std::string_view kPixelHand[] = {
    "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ", "    #..###      ",
    "    #..#..###   ", "    #..#..#..## ", "#   #..#..#..#.#", "##  #..#..#..#.#", "#.# #..........#",
    "#..##..........#", " #.............#", " #............# ", "  #...........# ", "  #..........#  ",
    "   #.........#  ", "   #.........#  ", "    #########   ",
};
constexpr std::string_view kPixelIBeam[] = {
    "### ###", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ",
    "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "### ###",
};

struct Bitmap {
  std::span<const std::string_view> rows;
  double hot_x, hot_y;
};

std::optional<Bitmap> bitmap_of(Shape s) {
  switch (s) {
    case Shape::Arrow: return Bitmap{kPixelArrow, 0, 0};
    case Shape::PointingHand: return Bitmap{kPixelHand, 8.25, 0};
    case Shape::IBeam: return Bitmap{kPixelIBeam, 5.25, 11.25};
    // The crosshair and the open and closed hands have no bitmap, so the pixel set gives no
    // picture for them.
    default: return std::nullopt;
  }
}

// No supersampling: each cell fills exactly 3 x 3 pixels, which keeps the edges hard. The arrow's
// 12 x 18 cells become 18 x 27 units and 36 x 54 pixels.
CursorImage draw_bitmap(const Bitmap& bm) {
  std::size_t cols = 0;
  // The longest row sets the width; a shorter one would leave its right end transparent.
  for (std::string_view row : bm.rows) cols = std::max(cols, row.size());
  CursorImage img;
  img.width = cols * 1.5;
  img.height = bm.rows.size() * 1.5;
  img.hotspot_x = bm.hot_x;
  img.hotspot_y = bm.hot_y;
  img.width_px = static_cast<std::uint32_t>(cols * 3);
  img.height_px = static_cast<std::uint32_t>(bm.rows.size() * 3);
  img.pixels.assign(std::size_t{img.width_px} * img.height_px * 4, 0);
  for (std::size_t r = 0; r < bm.rows.size(); ++r) {
    for (std::size_t c = 0; c < bm.rows[r].size(); ++c) {
      const char ch = bm.rows[r][c];
      if (ch != '#' && ch != '.') continue;
      const Rgba color = ch == '#' ? kDark : kWhite;
      for (std::size_t y = r * 3; y < r * 3 + 3; ++y) {
        for (std::size_t x = c * 3; x < c * 3 + 3; ++x) {
          std::uint8_t* px = &img.pixels[(y * img.width_px + x) * 4];
          px[0] = color.r;
          px[1] = color.g;
          px[2] = color.b;
          px[3] = color.a;
        }
      }
    }
  }
  return img;
}

}  // namespace

// The names come in table order and point to string literals, so they stay valid after the call.
std::vector<std::string_view> shaped_cursor_types() {
  std::vector<std::string_view> out;
  for (const TypeShape& t : kTypeShapes) out.push_back(t.type);
  return out;
}

// The two disc sets ignore the name and give a picture even for an unknown type. The other sets
// need a type with a shape. No result means that this set cannot draw the cursor, and
// cursor_picture then tries its next choice.
std::optional<CursorImage> cursor_image(std::string_view set, std::string_view name) {
  if (set == "dot") return draw_discs(kDot);
  if (set == "touch") return draw_discs(kTouch);
  const std::optional<Shape> shape = shape_of(name);
  if (!shape) return std::nullopt;
  // "macos" and "light" draw the same outlines with fill and stroke colours swapped.
  if (set == "macos") return draw_vector(*shape, kDark, kWhite);
  if (set == "light") return draw_vector(*shape, kWhite, kDark);
  if (set == "pixel") {
    if (auto bm = bitmap_of(*shape)) return draw_bitmap(*bm);
  }
  return std::nullopt;
}

}  // namespace vl_session::cursor_sets
