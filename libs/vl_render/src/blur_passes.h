#pragma once
// A blur region drawn from a downscaled, blurred copy of what it shows. The one-pass disc blur
// takes 64 taps for every pixel it covers, which on a software rasteriser costs far more than
// the rest of a frame; over a large region with a wide radius the same look comes from a copy a
// few times smaller, blurred there by two separable passes and scaled back by the filter.

#include <cstdint>
#include <optional>
#include <vector>

#include "gl.h"
#include "opaque_cover.h"
#include "quads.h"
#include "vl_core/result.h"
#include "vl_render/gpu.h"
#include "vl_render/render_error.h"

namespace vl_render {

// How many output pixels a pixel of the blurred copy of blur-region quad `p` spans: 1 where
// the region is drawn by the one pass as it always was (a small region, whose extra passes
// would cost more than they save, or a radius too short to blur a coarser copy smoothly),
// else 2, 4, 8 or 16, the largest that keeps the radius at least four of the copy's pixels.
std::uint32_t blur_downscale(const Params& p);

// The texels of a `width` x `height` picture that blur-region quad `p` reads, drawn in one
// pass or through its copy, with the filters' reach past them; none where `p` is no blur region.
std::optional<PixelBox> texels_read_by_blur(const Params& p, std::uint32_t width, std::uint32_t height);

// What a frame's copies were made from, which the frame is to mark drawn as it marks its quads'
// textures, and the copies drawn anew.
struct BlurCopiesDrawn {
  std::vector<GpuTexture> sources, copies;
  void clear() {
    sources.clear();
    copies.clear();
  }
};

class BlurPasses {
 public:
  explicit BlurPasses(Gpu gpu) : gpu_(std::move(gpu)) {}
  BlurPasses(const BlurPasses&) = delete;
  BlurPasses& operator=(const BlurPasses&) = delete;

  // Makes every blur-region quad of `quads` that `blur_downscale` shrinks a picture quad of
  // its tinted, blurred copy, drawn now in the current context (`vertex_array` and `sampler`
  // are the compositor's). Leaves the framebuffer, viewport, program and blending to the caller.
  vl::Result<void, RenderError> prepare(std::vector<QuadDraw>& quads, GLuint vertex_array, GLuint sampler,
                                        BlurCopiesDrawn& drawn);

  // The pixels of `copy`, one of the copies drawn for this frame, into `out` (rows packed, row 0
  // first), once drawn; false where it is none of them or cannot be read.
  bool read_copy(const GpuTexture& copy, std::vector<std::uint8_t>& out) const;

  // Deletes what it made; the context is current.
  void release();

 private:
  // The copy of one region and the texture between its two passes, reused while their size holds.
  struct Copy {
    GpuTexture picture, between;
    GLuint picture_fbo = 0, between_fbo = 0;
  };
  vl::Result<void, RenderError> programs();
  vl::Result<void, RenderError> copy_of_size(Copy& copy, std::uint32_t w, std::uint32_t h);
  vl::Result<void, RenderError> blur_into(QuadDraw& q, std::uint32_t factor, Copy& copy, GLuint sampler);

  Gpu gpu_;
  GLuint downscale_ = 0, separable_ = 0;  // compiled on first use
  std::vector<Copy> copies_;
};

}  // namespace vl_render
