#pragma once
// A built frame's layers by kind: the index of each in the layer's kind variant.

#include "vl_render/frame.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace vl_session::testing {

constexpr std::size_t kScreen = 0, kCamera = 1, kCursor = 2, kSolid = 3, kMask = 4, kClick = 5, kOverlay = 6;
static_assert(std::is_same_v<std::variant_alternative_t<kOverlay, decltype(vl_render::Layer::kind)>, vl_render::Layer::Overlay>);

inline std::vector<std::size_t> kinds(const vl_render::Frame& f) {
  std::vector<std::size_t> out;
  for (const vl_render::Layer& l : f.layers) out.push_back(l.kind.index());
  return out;
}

}  // namespace vl_session::testing
