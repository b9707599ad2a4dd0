#pragma once
// One call of the compositor's draw: what it works out about the frame before the first quad
// (its cover and what of it is written on the CPU), and the GL bindings it has made so far.
// Its steps are in frame_draw.cpp; what it writes over the filled cover on the CPU in
// frame_draw_over_cover.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "compositor_state.h"

namespace vl_render {

// Ends a CPU fill under way when told to, or else when the frame's drawing is left, on any path.
struct FillEnd {
  BandWorkers* workers = nullptr;
  explicit FillEnd(BandWorkers* w) : workers(w) {}
  FillEnd(const FillEnd&) = delete;
  FillEnd& operator=(const FillEnd&) = delete;
  ~FillEnd() { now(); }
  void now() const {
    if (workers) workers->finish();
  }
};

struct Compositor::State::FrameDraw {
  // Works out the frame's cover and starts filling its inside on the CPU where it can.
  FrameDraw(State& state, const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h, RenderTexture& into,
            std::optional<std::size_t> stop);
  FrameDraw(const FrameDraw&) = delete;
  FrameDraw& operator=(const FrameDraw&) = delete;

  // The steps of a frame, in order.
  vl::Result<void, RenderError> copy_kept_layer(std::optional<AroundKept>&& held);
  void fill_background_or_clear();
  void bind_pipeline();
  vl::Result<void, RenderError> draw_quads();
  void unbind_pipeline() const;
  AroundKept kept_around() const;

  // One quad.
  void bind_quad(std::size_t i, const QuadDraw& q, GLuint program);
  vl::Result<void, RenderError> draw_quad(std::size_t i, const QuadDraw& q, const std::optional<PixelBox>& changed,
                                          GLuint program);
  void use_program(GLuint program);
  void draw_in(const BoxesAround& boxes, const std::optional<PixelBox>& within) const;
  void draw_changed(const QuadDraw& q, const BoxesAround& boxes, const std::optional<PixelBox>& changed) const;
  std::optional<PixelBox> hidden_by_next(std::size_t i) const;
  vl::Result<void, RenderError> draw_opaque_picture(const Params& p, const PixelBox& inside, bool inside_filled,
                                                    const BoxesAround& edges, GLuint own);

  // Over the filled cover.
  bool fill_hidden_copy() const;
  PixelBox blend_over_cover(std::size_t i, const PixelBox& inside, const std::optional<PixelBox>& changed) const;
  vl::Result<void, RenderError> draw_sharp_premultiplied(const QuadDraw& q, const PixelBox& inside,
                                                         const PixelBox& blended,
                                                         const std::optional<PixelBox>& changed, GLuint own);

  State& s;
  const std::vector<QuadDraw>& quads;
  const std::uint32_t w, h;
  RenderTexture& into;
  const std::optional<std::size_t> stop;
  // A first quad over the whole frame writes every pixel as it would over a cleared one
  // (over zero, "over" is the source itself), so it is drawn unblended and nothing is cleared.
  const bool first_covers;
  const std::optional<OpaqueCover> cover;
  // What the cover writes opaque (its box and the strips of its rounded box beside that)
  // hides whatever lies under it: the quads under it draw only around that.
  const BoxesAround around;
  // Written on the CPU before the rasteriser could draw over them: the cover's inside, whose
  // fill goes on while the quads up to the cover (which draw only around it) are issued and
  // ends before any quad over it is; and a first quad over the whole frame where it shows
  // (around the cover), before anything else.
  const std::optional<TargetRows> idle;
  // What a later opaque quad writes over is left out of the fill.
  const std::optional<OpaqueCover> hidden;
  const PixelBox hole;
  const std::size_t hidden_index;  // quads.size(): none
  const bool cover_filled;
  const FillEnd fill_end;  // nothing to end where no fill was started
  const BoxesAround whole_frame;
  bool under_filled = false;       // around the cover, from the kept layer
  bool background_filled = false;  // the first quad, from the gradient worked out on the CPU
  bool hidden_filled = false;      // the blurred copy right over the cover, into its hole
  GLuint bound_texture = 0, bound_lut = 0, bound_program = 0;
};

}  // namespace vl_render
