#pragma once
// A blur region drawn from a downscaled, blurred copy of what it shows. The one-pass disc blur
// takes 64 taps for every pixel it covers, which on a software rasteriser costs far more than
// the rest of a frame; over a large region with a wide radius the same look comes from a copy a
// few times smaller, blurred there by two separable passes and scaled back by the filter.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "blur_copy_plan.h"
#include "gl.h"
#include "opaque_cover.h"
#include "quads.h"
#include "vl_core/result.h"
#include "vl_render/compositor.h"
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

// The rows of a picture where the CPU may read them whenever the picture is sampled (a
// decoder's, in memory of ours); none where only the driver holds its pixels.
using HostRowsOf = std::function<std::optional<PictureRows>(const GpuTexture&)>;

class BlurPasses {
 public:
  explicit BlurPasses(Gpu gpu) : gpu_(std::move(gpu)) {}
  BlurPasses(const BlurPasses&) = delete;
  BlurPasses& operator=(const BlurPasses&) = delete;

  // Makes every blur-region quad of `quads` that `blur_downscale` shrinks a picture quad of
  // its tinted, blurred copy, made now in the current context (`vertex_array` and `sampler`
  // are the compositor's): on the CPU where `host_rows` finds the picture's rows, which costs
  // a software rasteriser's passes several times over, else by the rasteriser's passes.
  // Leaves the framebuffer, viewport, program, blending and bound texture to the caller.
  vl::Result<void, RenderError> prepare(std::vector<QuadDraw>& quads, GLuint vertex_array, GLuint sampler,
                                        const HostRowsOf& host_rows, BlurCopiesDrawn& drawn);

  // The pixels of `copy`, one of the copies made for this frame (rows packed, row 0 first),
  // read back where the rasteriser drew it; none where it is none of them or cannot be read.
  // Valid until the next prepare.
  std::optional<PictureRows> copy_rows(const GpuTexture& copy);

  // Deletes what it made; the context is current.
  void release();

 private:
  // A copy made on the CPU is written into the next of a few textures in turn, one more than
  // the frames a compositor keeps queued, so the write need not wait for those still drawing
  // the earlier ones.
  static constexpr std::size_t kWrittenInTurn = Compositor::kReadBackSlots + 1;
  // The copy of one region: drawn by the rasteriser, its texture and the texture between its
  // two passes; made on the CPU, the textures written in turn. Reused while their size holds.
  // Its pixels, where they were made or read back.
  struct Copy {
    GpuTexture picture, between;
    GLuint picture_fbo = 0, between_fbo = 0;
    std::array<GpuTexture, kWrittenInTurn> written;
    std::size_t next_written = 0;
    std::vector<std::uint8_t> pixels;
    bool pixels_made = false;  // this frame's, made on the CPU (else read back on request)
  };
  vl::Result<void, RenderError> programs();
  vl::Result<void, RenderError> copy_of_size(Copy& copy, std::uint32_t w, std::uint32_t h);
  vl::Result<void, RenderError> draw_passes(const QuadDraw& q, const BlurCopyPlan& plan, Copy& copy, GLuint sampler);
  // The texture the copy was written into.
  vl::Result<GpuTexture, RenderError> make_on_cpu(const PictureRows& picture, const BlurCopyPlan& plan, Copy& copy);

  Gpu gpu_;
  GLuint downscale_ = 0, separable_ = 0;  // compiled on first use
  std::vector<Copy> copies_;
};

}  // namespace vl_render
