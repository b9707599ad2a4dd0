#pragma once
// Turns a Frame into the list of quads the render pass draws, each with its Params block.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "vl_render/frame.h"
#include "vl_render/params.h"

namespace vl_render {

struct QuadDraw {
  GpuTexture texture;  // bound as `tex`; the white texture for quads that sample nothing
  Params params;
  GpuLut lut;          // bound as `lut`; the identity table unless a graded camera has one
  // Output pixels (x, y, width, height) outside of which the quad changes nothing; none: all
  // it covers may change.
  std::optional<std::array<float, 4>> changes_within;
  // Within that, the only parts it changes, where known (none: all of it).
  std::vector<std::array<float, 4>> changes_in{};
};

struct QuadInputs {
  GpuTexture white;
  GpuLut identity_lut;
  GpuTexture held;  // the held frame, empty when there is none
  std::uint64_t held_id = 0;
};

// The background quad, each layer's quads (a shadow before its layer) and the transition
// quads, in drawing order, into `out` (cleared first; its storage is reused frame to frame).
void build_quads(const Frame& frame, const QuadInputs& inputs, std::vector<QuadDraw>& out);

}  // namespace vl_render
