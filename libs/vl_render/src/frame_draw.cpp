// The compositor's draw of a frame, step by step: the target, what is written on the CPU under
// the cover, the clear, then each quad with the cheapest program over the fewest pixels.

#include "frame_draw.h"

#include <utility>

namespace vl_render {
namespace {

void bind_framebuffer(const RenderTexture& into, std::uint32_t w, std::uint32_t h) {
  glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

// `into` as the target, with none of the tests or conversions another user may have left on.
void bind_target(const RenderTexture& into, std::uint32_t w, std::uint32_t h) {
  bind_framebuffer(into, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);  // stored values are written as they are
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Runs `op` (a draw or a clear) with the scissor on each of `boxes`, cut to `within` where
// given: a software rasteriser shades or clears no other pixel.
template <class Op>
void in_boxes(const BoxesAround& boxes, const std::optional<PixelBox>& within, const Op& op) {
  glEnable(GL_SCISSOR_TEST);
  for (std::size_t k = 0; k < boxes.count; ++k) {
    const PixelBox b = within ? intersection(boxes.boxes[k], *within) : boxes.boxes[k];
    if (b.empty()) continue;
    glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    op();
  }
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

vl::Result<void, RenderError> Compositor::State::draw(const std::vector<QuadDraw>& quads, std::uint32_t w,
                                                      std::uint32_t h, RenderTexture& into,
                                                      std::optional<std::size_t> stop) {
  // Known again only once this frame is drawn whole.
  std::optional<AroundKept> held = stop ? std::nullopt : std::exchange(into.around_kept, std::nullopt);
  bind_target(into, w, h);
  FrameDraw frame(*this, quads, w, h, into, stop);
  if (auto copied = frame.copy_kept_layer(std::move(held)); !copied) return copied;
  if (!stop) under_cover_reused = frame.under_filled;
  frame.fill_background_or_clear();
  frame.bind_pipeline();
  if (auto drawn = frame.draw_quads(); !drawn) return drawn;
  frame.unbind_pipeline();
  if (frame.under_filled) into.around_kept = frame.kept_around();
  return {};
}

Compositor::State::FrameDraw::FrameDraw(State& state, const std::vector<QuadDraw>& frame_quads, std::uint32_t width,
                                        std::uint32_t height, RenderTexture& target,
                                        std::optional<std::size_t> stop_at)
    : s(state),
      quads(frame_quads),
      w(width),
      h(height),
      into(target),
      stop(stop_at),
      first_covers(!quads.empty() && writes_whole_frame(quads.front().params, w, h)),
      cover(largest_opaque_cover(quads, w, h)),
      around(cover ? boxes_around_opaque(quads[cover->index].params, cover->box, w, h) : BoxesAround{}),
      idle(idle_rows(into)),
      hidden(cover ? hidden_in_cover(quads, *cover, w, h) : std::nullopt),
      hole(hidden ? hidden->box : PixelBox{}),
      hidden_index(hidden ? hidden->index : quads.size()),
      cover_filled(cover && idle && !stop && s.start_cover_fill(quads[cover->index], cover->box, hole, *idle)),
      fill_end(stop ? nullptr : s.fill_workers.get()),
      whole_frame{{PixelBox{0, 0, std::int32_t(w), std::int32_t(h)}}, 1} {}

// Around a cover filled on the CPU, what lies under it may come from the kept layer.
vl::Result<void, RenderError> Compositor::State::FrameDraw::copy_kept_layer(std::optional<AroundKept>&& held) {
  if (!cover_filled) return {};
  if (held) into.around_kept = std::move(held);
  auto filled = s.fill_under_cover(quads, *cover, around, w, h, into, *idle);
  into.around_kept.reset();
  if (!filled) return vl::Err(filled.error());
  under_filled = *filled;
  bind_framebuffer(into, w, h);  // the layer may have been drawn meanwhile
  return {};
}

void Compositor::State::FrameDraw::fill_background_or_clear() {
  background_filled = !under_filled && first_covers && idle &&
                      s.fill_background_on_cpu(quads.front(), cover ? around : whole_frame, w, h, *idle);
  if (!first_covers && !under_filled) {
    // Around the filled cover only: a clear is drawn with the frame, after the fill.
    glClearColor(0, 0, 0, 0);
    in_boxes(cover_filled ? around : whole_frame, std::nullopt, [] { glClear(GL_COLOR_BUFFER_BIT); });
  }
}

void Compositor::State::FrameDraw::bind_pipeline() {
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied over
  glBindVertexArray(s.vertex_array);
  glBindSampler(kTextureUnit, s.sampler);
  glBindSampler(kLutUnit, s.sampler);
}

vl::Result<void, RenderError> Compositor::State::FrameDraw::draw_quads() {
  const std::size_t first = under_filled ? cover->index : background_filled ? 1 : 0;
  for (std::size_t i = first; i < stop.value_or(quads.size()); ++i) {
    if (cover && i == cover->index + 1) {
      fill_end.now();
      hidden_filled = fill_hidden_copy();
    }
    const QuadDraw& q = quads[i];
    // Made before the frame already, unless the blur copies changed which quad is the cover.
    if (!(cover_filled && i == cover->index)) s.make_for(q);
    const std::optional<PixelBox> changed = changed_pixels(q, w, h);
    if (changed && changed->empty()) continue;
    auto program = s.program_for(q.params);
    if (!program) return vl::Err(program.error());
    bind_quad(i, q, *program);
    if (auto drawn = draw_quad(i, q, changed, *program); !drawn) return drawn;
  }
  return {};
}

void Compositor::State::FrameDraw::unbind_pipeline() const {
  glEnable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Around the cover, only the quads from it on wrote over the layer's copy.
AroundKept Compositor::State::FrameDraw::kept_around() const {
  AroundKept kept{s.layers_made, cover->box, {}, 0};
  for (std::size_t i = cover->index; i < quads.size(); ++i) {
    PixelBox box = drawn_box(quads[i].params, w, h);
    if (const std::optional<PixelBox> changed = changed_pixels(quads[i], w, h)) box = intersection(box, *changed);
    if (!box.empty()) kept.drawn_over.push_back(box);
  }
  return kept;
}

// Quad `i`'s program, texture, lookup table, block and blending, binding only what changed.
void Compositor::State::FrameDraw::bind_quad(std::size_t i, const QuadDraw& q, GLuint program) {
  use_program(program);
  const GLuint texture = q.texture ? q.texture.gl_name() : s.white.gl_name();
  const GLuint lut = q.lut ? q.lut.gl_name() : s.identity_lut.gl_name();
  if (texture != bound_texture) {
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture = texture;
  }
  if (lut != bound_lut) {
    glActiveTexture(GL_TEXTURE0 + kLutUnit);
    glBindTexture(GL_TEXTURE_3D, lut);
    bound_lut = lut;
  }
  glBindBufferRange(GL_UNIFORM_BUFFER, kParamsBinding, s.uniforms, static_cast<GLintptr>(i * s.stride),
                    sizeof(Params));
  if (i == 0 && first_covers) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
  }
}

// Quad `i` over only the pixels it can change and nothing hides, each part with the cheapest
// program that draws it alike.
vl::Result<void, RenderError> Compositor::State::FrameDraw::draw_quad(std::size_t i, const QuadDraw& q,
                                                                      const std::optional<PixelBox>& changed,
                                                                      GLuint program) {
  if (hidden_filled && i == hidden_index) {
    draw_in(boxes_around(hole, w, h), std::nullopt);
  } else if (cover && i == cover->index && cover_filled) {
    return draw_opaque_picture(q.params, cover->box, true, around, program);
  } else if (cover && i < cover->index) {
    // What lies under the cover, only around it (and within what it changes).
    draw_in(around, changed);
  } else if (cover && i == cover->index && is_plain_picture(q.params)) {
    return draw_opaque_picture(q.params, cover->box, false, around, program);
  } else if (const std::optional<PixelBox> under_next = hidden_by_next(i)) {
    draw_changed(q, boxes_around_opaque(quads[i + 1].params, *under_next, w, h), changed);
  } else if (const std::optional<PixelBox> inside =
                 i > 0 && !changed && is_plain_picture(q.params) ? opaque_box(q.params, w, h) : std::nullopt) {
    return draw_opaque_picture(q.params, *inside, false, boxes_around(*inside, w, h), program);
  } else if (const std::optional<PixelBox> covered =
                 is_sharp_premultiplied(q.params) ? covered_box(q.params, w, h) : std::nullopt) {
    const PixelBox blended = blend_over_cover(i, *covered, changed);
    return draw_sharp_premultiplied(q, *covered, blended, changed, program);
  } else if (changed) {
    draw_changed(q, whole_frame, changed);
  } else {
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  return {};
}

void Compositor::State::FrameDraw::use_program(GLuint program) {
  if (program == bound_program) return;
  glUseProgram(program);
  bound_program = program;
}

// Only the pixels of `boxes` that can change (all where `within` is none).
void Compositor::State::FrameDraw::draw_in(const BoxesAround& boxes, const std::optional<PixelBox>& within) const {
  in_boxes(boxes, within, [] { glDrawArrays(GL_TRIANGLES, 0, 6); });
}

// Quad `q`'s pixels of `boxes` that it can change, `changed` or its parts of that.
void Compositor::State::FrameDraw::draw_changed(const QuadDraw& q, const BoxesAround& boxes,
                                                const std::optional<PixelBox>& changed) const {
  const std::optional<BoxesAround> parts = changed_parts(q, w, h);
  if (!parts) return draw_in(boxes, changed);
  for (std::size_t k = 0; k < parts->count; ++k) draw_in(boxes, parts->boxes[k]);
}

// What the next quad writes opaque hides this one's pixels there.
std::optional<PixelBox> Compositor::State::FrameDraw::hidden_by_next(std::size_t i) const {
  if (i + 1 >= quads.size()) return std::nullopt;
  return opaque_box(quads[i + 1].params, w, h);
}

// A plain picture where it is opaque (`inside` unless it is filled already, and the strips of
// its rounded box that stick out of that) with the cheap program and no blending (over an
// opaque source "over" is the source); the rest of `edges` with its own program.
vl::Result<void, RenderError> Compositor::State::FrameDraw::draw_opaque_picture(const Params& p,
                                                                                const PixelBox& inside,
                                                                                bool inside_filled,
                                                                                const BoxesAround& edges,
                                                                                GLuint own) {
  BoxesAround opaque = opaque_strips(p, inside, w, h);
  std::optional<BoxesAround> rest = edges;
  for (std::size_t k = 0; k < opaque.count && rest; ++k) rest = without(*rest, opaque.boxes[k]);
  if (!rest) {  // too many pieces: the strips go with the edges
    opaque.count = 0;
    rest = edges;
  }
  if (!inside_filled) opaque.boxes[opaque.count++] = inside;
  auto cheap = s.cheap_program(CheapProgram::OpaquePicture);
  if (!cheap) return vl::Err(cheap.error());
  use_program(*cheap);
  glDisable(GL_BLEND);
  draw_in(opaque, std::nullopt);
  glEnable(GL_BLEND);
  use_program(own);
  draw_in(*rest, std::nullopt);
  return {};
}

}  // namespace vl_render
