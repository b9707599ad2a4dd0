// What a frame writes over its filled cover on the CPU, where that matches the rasteriser to
// the byte and costs far less: a blurred copy right over the cover, and titles.

#include "frame_draw.h"
#include "premultiplied_blend.h"

namespace vl_render {

// A blurred copy right over the filled cover is filled into the hole left for it as well,
// from its few pixels read back: the rasteriser's scaling of it up over a large region costs
// far more. The rasteriser then draws only its edges.
bool Compositor::State::FrameDraw::fill_hidden_copy() const {
  if (!cover_filled || hidden_index != cover->index + 1) return false;
  const QuadDraw& q = quads[hidden_index];
  if (!q.texture || !fills_on_cpu(q.params, q.texture.width(), q.texture.height())) return false;
  const std::optional<PictureRows> copy = s.blur_passes.copy_rows(q.texture);
  if (!copy) return false;
  start_picture_fill(*copy, q.params, hole, PixelBox{}, *idle, *s.fill_workers);
  fill_end.now();
  return true;
}

// Sharp premultiplied quad `i` (a title) blended over the filled cover on the CPU where it
// lands at its own size (premultiplied_blend.h) and is covered whole (`inside`), and where no
// quad between the cover and it draws: what lies under it there is the fill, done by then,
// and the rasteriser's blend of it is the CPU's to the byte. The box blended; empty where none.
PixelBox Compositor::State::FrameDraw::blend_over_cover(std::size_t i, const PixelBox& inside,
                                                        const std::optional<PixelBox>& changed) const {
  const QuadDraw& q = quads[i];
  if (!cover_filled || i <= cover->index || !q.texture || !q.texture.object_->kept_pixels) return {};
  const std::uint32_t tw = q.texture.width(), th = q.texture.height();
  const std::optional<TexelShift> shift = blends_shifted(q.params, tw, th);
  if (!shift) return {};
  PixelBox box = unclamped_pixels(*shift, intersection(inside, cover->box), tw, th);
  if (changed) box = intersection(box, *changed);
  for (std::size_t k = cover->index + 1; k < i && !box.empty(); ++k) {
    if (!intersection(drawn_box(quads[k].params, w, h), box).empty()) return {};
  }
  if (box.empty()) return {};
  const PictureRows picture{q.texture.object_->kept_pixels->data(), std::size_t{tw} * 4, tw, th};
  // Only its parts that show, where it knows them: elsewhere it is clear, and blends to nothing.
  const std::optional<BoxesAround> parts = changed_parts(q, w, h);
  if (!parts) {
    blend_premultiplied(picture, *shift, box, *idle);
  } else {
    for (std::size_t k = 0; k < parts->count; ++k) {
      blend_premultiplied(picture, *shift, intersection(box, parts->boxes[k]), *idle);
    }
  }
  return box;
}

// A sharp premultiplied picture (a title, a caption) where it is covered whole with the cheap
// program, but for what was `blended` on the CPU, and the rest of what it changes with its
// own; both blend alike.
vl::Result<void, RenderError> Compositor::State::FrameDraw::draw_sharp_premultiplied(
    const QuadDraw& q, const PixelBox& inside, const PixelBox& blended, const std::optional<PixelBox>& changed,
    GLuint own) {
  auto cheap = s.cheap_program(CheapProgram::PremultipliedInside);
  if (!cheap) return vl::Err(cheap.error());
  use_program(*cheap);
  // One box less another leaves at most four pieces, which a BoxesAround holds.
  const BoxesAround whole_inside{{inside}, 1};
  draw_changed(q, blended.empty() ? whole_inside : *without(whole_inside, blended), changed);
  use_program(own);
  draw_changed(q, boxes_around(inside, w, h), changed);
  return {};
}

}  // namespace vl_render
