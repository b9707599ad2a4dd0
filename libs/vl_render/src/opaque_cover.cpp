#include "opaque_cover.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace vl_render {
namespace {

// Modes whose output alpha is coverage x alpha (x colour alpha for solids).
constexpr std::uint32_t kSolidMode = 0, kPictureMode = 1;
// Modes whose geometry is more than their box: a shadow's, and a cursor's turned.
constexpr std::uint32_t kShadowMode = 3, kCursorMode = 4;

// The two bands of a rounded box where its coverage is exactly 1 (see opaque_box): across,
// then down.
std::array<PixelBox, 2> covered_bands(const Params& p, std::uint32_t width, std::uint32_t height) {
  const float corner = std::max(p.radius, 0.0f) + 1;
  const auto clamp_x = [&](float v) { return std::clamp(v, 0.0f, float(width)); };
  const auto clamp_y = [&](float v) { return std::clamp(v, 0.0f, float(height)); };
  const auto band = [&](float inset_x, float inset_y) {
    return PixelBox{std::int32_t(std::ceil(clamp_x(p.dst[0] + inset_x))),
                    std::int32_t(std::ceil(clamp_y(p.dst[1] + inset_y))),
                    std::int32_t(std::floor(clamp_x(p.dst[0] + p.dst[2] - inset_x))),
                    std::int32_t(std::floor(clamp_y(p.dst[1] + p.dst[3] - inset_y)))};
  };
  return std::array<PixelBox, 2>{band(1, corner), band(corner, 1)};
}

// The two opaque bands of a rounded box (see opaque_box): across, then down.
std::optional<std::array<PixelBox, 2>> opaque_bands(const Params& p, std::uint32_t width, std::uint32_t height) {
  const bool opaque = (p.mode == kPictureMode || (p.mode == kSolidMode && p.color[3] == 1.0f)) && p.alpha == 1.0f;
  if (!opaque) return std::nullopt;
  return covered_bands(p, width, height);
}

// The pixels of output box (x, y, width, height) a quad may shade, cut to the frame.
PixelBox pixels_of(const std::array<float, 4>& box, std::uint32_t width, std::uint32_t height) {
  const auto& [x, y, w, h] = box;
  if (!(w > 0 && h > 0)) return PixelBox{};
  // A pixel more on each side: its centre, not its corner, is what the quad is shaded at.
  const auto clamp_x = [&](float v) { return std::int32_t(std::clamp(v, 0.0f, float(width))); };
  const auto clamp_y = [&](float v) { return std::int32_t(std::clamp(v, 0.0f, float(height))); };
  return PixelBox{clamp_x(std::floor(x) - 1), clamp_y(std::floor(y) - 1), clamp_x(std::ceil(x + w) + 1),
                  clamp_y(std::ceil(y + h) + 1)};
}

PixelBox bounds_of(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

// A rounded box is opaque across its whole width between the corners' rows, and down its whole
// height between their columns. Inside either band shrunk by one more pixel (and by the
// radius across the corners), its distance is at most -1, so coverage is exactly 1 at every
// pixel centre there. Of the two, the one covering more of the frame: where the corners lie
// outside it, that is all of the box the frame shows.
std::optional<PixelBox> opaque_box(const Params& p, std::uint32_t width, std::uint32_t height) {
  const auto bands = opaque_bands(p, width, height);
  if (!bands) return std::nullopt;
  const auto& [across, down] = *bands;
  const PixelBox& box = across.area() >= down.area() ? across : down;
  if (box.empty()) return std::nullopt;
  return box;
}

std::optional<PixelBox> covered_box(const Params& p, std::uint32_t width, std::uint32_t height) {
  const auto [across, down] = covered_bands(p, width, height);
  const PixelBox& box = across.area() >= down.area() ? across : down;
  if (box.empty()) return std::nullopt;
  return box;
}

bool is_sharp_premultiplied(const Params& p) {
  constexpr std::uint32_t kPremultipliedMode = 8;
  return p.mode == kPremultipliedMode && !(p.extra[0] > 0) && !(p.extra[1] > 0);
}

BoxesAround opaque_strips(const Params& p, const PixelBox& box, std::uint32_t width, std::uint32_t height) {
  const auto bands = opaque_bands(p, width, height);
  if (!bands || box.empty()) return {};
  BoxesAround strips;
  for (const PixelBox& band : *bands) {
    if (band == box || band.empty()) continue;
    // The other band is narrower than the box one way and longer the other: what lies above
    // and below the box, and left and right of it between those rows.
    const std::int32_t top = std::min(band.y1, box.y0), bottom = std::max(band.y0, box.y1);
    const std::int32_t rows_from = std::max(band.y0, box.y0), rows_to = std::min(band.y1, box.y1);
    for (const PixelBox& end : {PixelBox{band.x0, band.y0, band.x1, top}, PixelBox{band.x0, bottom, band.x1, band.y1},
                                PixelBox{band.x0, rows_from, std::min(band.x1, box.x0), rows_to},
                                PixelBox{std::max(band.x0, box.x1), rows_from, band.x1, rows_to}}) {
      if (!end.empty()) strips.boxes[strips.count++] = end;
    }
    break;
  }
  return strips;
}

std::optional<BoxesAround> without(const BoxesAround& boxes, const PixelBox& cut) {
  BoxesAround out;
  for (std::size_t k = 0; k < boxes.count; ++k) {
    const PixelBox& b = boxes.boxes[k];
    const PixelBox c = intersection(b, cut);
    const bool untouched = c.empty();
    // Above and below the cut across the box, then left and right of it between those.
    const PixelBox pieces[] = {untouched ? b : PixelBox{b.x0, b.y0, b.x1, c.y0}, PixelBox{b.x0, c.y1, b.x1, b.y1},
                               PixelBox{b.x0, c.y0, c.x0, c.y1}, PixelBox{c.x1, c.y0, b.x1, c.y1}};
    for (std::size_t i = 0; i < (untouched ? 1 : 4); ++i) {
      if (pieces[i].empty()) continue;
      if (out.count == out.boxes.size()) return std::nullopt;
      out.boxes[out.count++] = pieces[i];
    }
  }
  return out;
}

namespace {

// Where a shadow's alpha can be above 0. Its feather ends `blur` beyond its body (its box
// moved by the offset), and a directional one has faded out `falloff` beyond its own box: at
// a distance from a box no shorter than along either axis, a pixel centre further out on
// either axis shades alpha 0, which blends to the pixel as it was. The quad reaches a
// `blur` plus the offset's length beyond its box on every side, so one side or two of that
// is left out. The pixel more on each side that pixels_of takes covers the rounding of the
// shader's arithmetic. None where a value is not finite, or the feather is not above 0 (the
// shader's smoothstep then runs backwards and shades all the quad).
std::optional<PixelBox> shadow_reach(const Params& p, std::uint32_t width, std::uint32_t height) {
  if (p.mode != kShadowMode || !(p.blur > 0)) return std::nullopt;
  const float values[] = {p.dst[0], p.dst[1],   p.dst[2], p.dst[3],   p.grad_start[0], p.grad_start[1], p.blur,
                          p.radius, p.extra[0], p.alpha,  p.color[0], p.color[1],      p.color[2]};
  if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); })) return std::nullopt;
  const auto grown = [&](float x, float y, float by) {
    return pixels_of({x - by, y - by, p.dst[2] + 2 * by, p.dst[3] + 2 * by}, width, height);
  };
  PixelBox reach = grown(p.dst[0] + p.grad_start[0], p.dst[1] + p.grad_start[1], p.blur);
  if (p.extra[0] > 0) reach = intersection(reach, grown(p.dst[0], p.dst[1], p.extra[0]));
  return reach;
}

}  // namespace

std::optional<PixelBox> changed_pixels(const QuadDraw& q, std::uint32_t width, std::uint32_t height) {
  std::optional<PixelBox> changed = shadow_reach(q.params, width, height);
  if (q.changes_within) {
    const PixelBox within = pixels_of(*q.changes_within, width, height);
    changed = changed ? intersection(*changed, within) : within;
  }
  return changed;
}

std::optional<BoxesAround> changed_parts(const QuadDraw& q, std::uint32_t width, std::uint32_t height) {
  if (!q.changes_within || q.changes_in.empty()) return std::nullopt;
  std::vector<PixelBox> parts;
  for (const auto& part : q.changes_in) {
    PixelBox box = pixels_of(part, width, height);
    if (box.empty()) continue;
    // Drawn once each: a part that touches another takes in both, and is looked at again.
    for (std::size_t k = 0; k < parts.size();) {
      if (intersection(parts[k], box).empty()) {
        ++k;
        continue;
      }
      box = bounds_of(box, parts[k]);
      parts.erase(parts.begin() + std::ptrdiff_t(k));
      k = 0;
    }
    parts.push_back(box);
  }
  BoxesAround out;
  if (parts.size() > out.boxes.size()) return std::nullopt;
  for (const PixelBox& box : parts) out.boxes[out.count++] = box;
  return out;
}

PixelBox drawn_box(const Params& p, std::uint32_t width, std::uint32_t height) {
  // As the vertex shader places the corners.
  const float margin =
      p.mode == kShadowMode ? p.blur + std::max(std::abs(p.grad_start[0]), std::abs(p.grad_start[1])) + 1 : 0;
  const float x = p.dst[0] - margin, y = p.dst[1] - margin, w = p.dst[2] + 2 * margin, h = p.dst[3] + 2 * margin;
  float x0 = std::min(x, x + w), x1 = std::max(x, x + w), y0 = std::min(y, y + h), y1 = std::max(y, y + h);
  if (p.mode == kCursorMode && p.rotation != 0) {
    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (const auto& [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
      const float dx = cx - p.pivot[0], dy = cy - p.pivot[1];
      const float tx = p.pivot[0] + c * dx - s * dy, ty = p.pivot[1] + s * dx + c * dy;
      x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
    }
  }
  // Not a number: where it lands is not known, so anywhere.
  if (!(x0 <= x1 && y0 <= y1)) return PixelBox{0, 0, std::int32_t(width), std::int32_t(height)};
  // A pixel more on each side for the rounding of the corners' positions.
  const auto clamp_x = [&](float v) { return std::int32_t(std::clamp(v, 0.0f, float(width))); };
  const auto clamp_y = [&](float v) { return std::int32_t(std::clamp(v, 0.0f, float(height))); };
  return PixelBox{clamp_x(std::floor(x0) - 1), clamp_y(std::floor(y0) - 1), clamp_x(std::ceil(x1) + 1),
                  clamp_y(std::ceil(y1) + 1)};
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

std::optional<OpaqueCover> largest_opaque_cover(const std::vector<QuadDraw>& quads, std::uint32_t width,
                                                std::uint32_t height) {
  std::optional<OpaqueCover> best;
  for (std::size_t i = 1; i < quads.size(); ++i) {  // the first quad hides nothing drawn before it
    auto box = opaque_box(quads[i].params, width, height);
    if (box && (!best || box->area() > best->box.area())) best = OpaqueCover{i, *box};
  }
  return best;
}

std::optional<OpaqueCover> hidden_in_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                           std::uint32_t width, std::uint32_t height) {
  std::optional<OpaqueCover> best;
  for (std::size_t i = cover.index + 1; i < quads.size(); ++i) {
    // A quad that changes only part of what it covers leaves the rest as it was.
    if (quads[i].changes_within) continue;
    const auto box = opaque_box(quads[i].params, width, height);
    if (!box) continue;
    const PixelBox within = intersection(*box, cover.box);
    if (within.area() > (best ? best->box.area() : 0)) best = OpaqueCover{i, within};
  }
  return best;
}

bool writes_whole_frame(const Params& p, std::uint32_t width, std::uint32_t height) {
  constexpr std::uint32_t kGradientMode = 2;
  if (p.mode != kSolidMode && p.mode != kPictureMode && p.mode != kGradientMode) return false;
  return p.dst[0] <= 0 && p.dst[1] <= 0 && p.dst[0] + p.dst[2] >= float(width) && p.dst[1] + p.dst[3] >= float(height);
}

bool is_plain_picture(const Params& p) { return p.mode == kPictureMode && p.grade != 1; }

BoxesAround boxes_around(const PixelBox& hole, std::uint32_t width, std::uint32_t height) {
  const auto w = std::int32_t(width), h = std::int32_t(height);
  BoxesAround out;
  for (const PixelBox& b : {PixelBox{0, 0, w, hole.y0}, PixelBox{0, hole.y1, w, h}, PixelBox{0, hole.y0, hole.x0, hole.y1},
                            PixelBox{hole.x1, hole.y0, w, hole.y1}}) {
    if (!b.empty()) out.boxes[out.count++] = b;
  }
  return out;
}

BoxesAround boxes_around_opaque(const Params& p, const PixelBox& box, std::uint32_t width, std::uint32_t height) {
  const BoxesAround around = boxes_around(box, width, height);
  const BoxesAround strips = opaque_strips(p, box, width, height);
  std::optional<BoxesAround> rest = around;
  for (std::size_t k = 0; k < strips.count && rest; ++k) rest = without(*rest, strips.boxes[k]);
  return rest ? *rest : around;
}

}  // namespace vl_render
