#pragma once
// The layers that cover parts of the screen picture: the scene's blur and highlight masks, then
// the backdrop blur and dim that titles and overlays ask for.

#include <cstdint>
#include <vector>

#include "vl_media/reader/video_decoder.h"
#include "vl_project/scene.h"
#include "vl_render/frame.h"
#include "vl_session/layer_builders.h"

namespace vl_session {

struct ScreenCover {
  double source_ms = 0;
  vl::Rect screen;  // output pixels
  float radius = 0;
  vl_project::Rect crop;  // the placement's source rectangle, fractions of the video
  std::uint32_t video_width = 0, video_height = 0;
  vl_render::GpuTexture texture;
  const vl_media::reader::VideoFrame* frame = nullptr;  // the CPU copy, for the tint around blurs
};

// The mean colour of the 100 pixels on the edge of `uv` (fractions) grown by 2 texture pixels;
// nothing without a usable frame.
std::optional<vl_render::Color> mean_colour_around(const vl_media::reader::VideoFrame* frame,
                                                   const vl::Rect& uv, std::uint32_t tw,
                                                   std::uint32_t th);

void add_mask_layers(const ScreenCover& cover, const std::vector<vl_project::Mask>& masks,
                     const std::vector<ActiveClip>& clips, std::vector<vl_render::Layer>& out);

}  // namespace vl_session
