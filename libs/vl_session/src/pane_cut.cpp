#include "pane_cut.h"

#include <algorithm>
#include <optional>

#include "vl_core/overloaded.h"

namespace vl_session {
namespace {

using vl_render::Layer;

std::optional<vl::Rect> part_in_pane(const vl::Rect& r, const vl::Rect& pane) {
  const double x0 = std::max(r.x, pane.x), y0 = std::max(r.y, pane.y);
  const double x1 = std::min(r.x + r.width, pane.x + pane.width);
  const double y1 = std::min(r.y + r.height, pane.y + pane.height);
  if (!(x1 > x0 && y1 > y0)) return std::nullopt;
  return vl::Rect{x0, y0, x1 - x0, y1 - y0};
}

bool pane_holds(const vl::Rect& pane, double x, double y) {
  return pane.x <= x && x <= pane.x + pane.width && pane.y <= y && y <= pane.y + pane.height;
}

// The part of `uv` that `cut` (a part of `dst`) shows.
vl::Rect shown_source(const vl::Rect& uv, const vl::Rect& dst, const vl::Rect& cut) {
  const double sx = uv.width / dst.width, sy = uv.height / dst.height;
  return {uv.x + (cut.x - dst.x) * sx, uv.y + (cut.y - dst.y) * sy, cut.width * sx, cut.height * sy};
}

// Cuts one picture or shape in place; false when nothing of it is left.
template <class Drawn>
bool cut_picture(Drawn& l, const vl::Rect& pane, float& radius, float pane_radius) {
  const auto cut = part_in_pane(l.dst, pane);
  if (!cut) return false;
  // Within half a pixel of the pane it stays whole, corners included: a screen moving into the
  // pane along with it may lie a rounding's worth beyond it, which is no cut to draw.
  const vl::Rect& d = l.dst;
  if (d.x >= pane.x - 0.5 && d.y >= pane.y - 0.5 && d.x + d.width <= pane.x + pane.width + 0.5 &&
      d.y + d.height <= pane.y + pane.height + 0.5)
    return true;
  if constexpr (requires { l.uv; }) l.uv = shown_source(l.uv, l.dst, *cut);
  l.dst = *cut;
  radius = std::min(radius, pane_radius);
  return true;
}

}  // namespace

void cut_to_pane(std::vector<Layer>& layers, std::size_t from, const vl::Rect& pane, float pane_radius) {
  std::size_t kept = from;
  for (std::size_t i = from; i < layers.size(); ++i) {
    Layer& layer = layers[i];
    const bool keep = std::visit(
        vl::Overloaded{
            [&](Layer::Screen& l) { return cut_picture(l, pane, l.radius, pane_radius); },
            [&](Layer::Solid& l) { return cut_picture(l, pane, l.radius, pane_radius); },
            [&](Layer::Mask& m) {
              return std::visit(
                  vl::Overloaded{[&](Layer::Mask::Blur& b) { return cut_picture(b, pane, m.radius, pane_radius); },
                                 [&](Layer::Mask::Highlight& h) {
                                   return cut_picture(h, pane, m.radius, pane_radius);
                                 }},
                  m.kind);
            },
            [&](Layer::Click& l) { return pane_holds(pane, l.center.x, l.center.y); },
            [&](Layer::Cursor& l) { return pane_holds(pane, l.pivot.x, l.pivot.y); },
            [&](auto&) { return true; },
        },
        layer.kind);
    if (keep) {
      if (kept != i) layers[kept] = std::move(layer);
      ++kept;
    }
  }
  layers.erase(layers.begin() + std::ptrdiff_t(kept), layers.end());
}

}  // namespace vl_session
