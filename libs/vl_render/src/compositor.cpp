/*
 * Takes a frame from description to finished texture: render chooses a target, builds the quads,
 * prepares the pictures and blur copies they read, uploads their uniforms, draws, and marks what
 * was sampled. The steps share one quad list in State, so their order matters. target() gives the
 * latest target, while held_texture() gives a frame kept by its hold_id, which later frames can
 * take as an input.
 */
#include "vl_render/compositor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "compositor_state.h"
#include "vl_core/log.h"
#include "vl_render/lut.h"

namespace vl_render {

Compositor::State::State(Gpu g) : gpu(std::move(g)), blur_passes(gpu) {
  transfer = &gpu.context_->transfer_context();
  // Where the Gpu hands back its main context for transfers, there is no second context to wait
  // for, and apart is false.
  apart = transfer != gpu.context_.get();
  host_targets = gpu.software();
}

Compositor::State::~State() {
  reader.reset();  // before the targets it may be reading go
  // Framebuffer objects are not shared between contexts, so the transfer context has to be current
  // to delete its own.
  if (apart) {
    detail::ContextScope scope(*transfer, false);
    if (scope.ok()) {
      for (RenderTexture& t : targets) stale_transfer_fbos.push_back(t.transfer_fbo);
      delete_stale_transfer_fbos();
    }
  }
  detail::ContextScope scope(*gpu.context_);
  // Without a current context no GL delete can be issued, so the rest is skipped.
  if (!scope.ok()) return;
  for (ReadBackSlot& slot : read_backs) {
    if (slot.fence) glDeleteSync(slot.fence);
  }
  for (RenderTexture& t : targets) t.reset();
  under_cover.reset();
  blur_passes.release();
  release_pipelines();
}

Compositor::Compositor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Compositor::Compositor(Compositor&&) noexcept = default;
Compositor& Compositor::operator=(Compositor&&) noexcept = default;
Compositor::~Compositor() = default;

vl::Result<Compositor, RenderError> Compositor::create(const Gpu& gpu) {
  detail::ContextScope scope(*gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  auto state = std::make_unique<State>(gpu);
  if (auto made = state->make_pipelines(); !made) return vl::Err(made.error());
  const std::uint8_t white[4] = {255, 255, 255, 255};
  auto white_texture = gpu.upload_rgba(1, 1, white, "white");
  if (!white_texture) return vl::Err(white_texture.error());
  state->white = *white_texture;
  auto identity = gpu.upload_lut(Lut::identity(2), "lut-identity");
  if (!identity) return vl::Err(identity.error());
  state->identity_lut = *identity;
  return Compositor(std::move(state));
}

vl::Result<void, RenderError> Compositor::render(const Frame& frame) {
  State& s = *state_;
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(detail::context_lost());
  while (glGetError() != GL_NO_ERROR) {}  // another user's stale error is not ours
  // An empty frame still gets a 1 x 1 target.
  const std::uint32_t w = std::max(frame.width, 1u), h = std::max(frame.height, 1u);
  auto next = s.next_target(w, h);
  // Cleared only after next_target has run, so a mark set by keep_on_show still stands while the
  // target is chosen.
  s.kept_on_show = kNoTarget;
  if (!next) return vl::Err(next.error());
  s.current = *next;

  std::vector<QuadDraw>& quads = s.quads;
  build_quads(frame, QuadInputs{s.white, s.identity_lut, held_texture(), s.held_id}, quads);
  // Warns only when a frame beats the largest count logged: after a warning at 500 quads, another
  // 500 is silent and 501 warns.
  if (quads.size() > s.largest_logged) {
    vl::log::warn("vl_render", "a frame of " + std::to_string(quads.size()) + " quads (" +
                                   std::to_string(frame.layers.size()) + " layers), more than usual");
    s.largest_logged = quads.size();
  }
  if (s.apart) s.wait_for_writes(quads);
  s.make_read_pictures(quads, w, h);
  s.blur_copies.clear();
  if (auto blurred = s.blur_passes.prepare(quads, s.vertex_array, s.sampler, State::rows_on_host, s.blur_copies);
      !blurred) {
    quads.clear();
    return blurred;
  }
  // A copy drawn anew shows something new to what keys on its texture.
  for (const GpuTexture& t : s.blur_copies.copies) ++t.object_->generation;
  s.upload_uniforms(quads);
  auto drawn = s.draw(quads, w, h, s.targets[s.current]);
  // The generation rises even when drawing failed, as the target may be partly written.
  // around_kept has to follow it, or fill_under_cover would find a mismatch and copy everything
  // around the cover again.
  RenderTexture& target = s.targets[s.current];
  ++target.texture.object_->generation;
  if (target.around_kept) target.around_kept->generation = target.texture.object_->generation;
  // Every frame marks what it sampled: a texture written apart, or a picture its decoder
  // writes in place, waits for the frames that sample it.
  if (drawn) s.mark_drawn(quads);
  quads.clear();  // lets go of the frame's textures, keeps the storage
  s.blur_copies.clear();
  // Returning before the hold is recorded leaves the previously held frame in place when drawing
  // fails.
  if (!drawn) return drawn;
  if (frame.hold_id) {
    // The frame itself is kept: its target is not drawn into again while it is held.
    s.held = s.current;
    s.held_id = *frame.hold_id;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    return vl::Err(RenderError{"the frame could not be drawn",
                               "GL error " + std::to_string(static_cast<unsigned>(e)), {}});
  }
  return {};
}

bool Compositor::transfers_apart() const { return state_->apart; }

void Compositor::keep_on_show() { state_->kept_on_show = state_->current; }

namespace {
// Gives target() and held_texture() something to refer to when there is no frame.
const GpuTexture kNoTexture;
}  // namespace

const GpuTexture& Compositor::target() const {
  const RenderTexture* t = state_->current_target();
  return t ? t->texture : kNoTexture;
}
std::optional<std::uint64_t> Compositor::held_id() const {
  // held_id keeps its last value in State, so the target index decides whether it counts.
  if (state_->held == kNoTarget) return std::nullopt;
  return state_->held_id;
}
const GpuTexture& Compositor::held_texture() const {
  return state_->held == kNoTarget ? kNoTexture : state_->targets[state_->held].texture;
}
std::uint32_t Compositor::stride() const { return state_->stride; }
bool Compositor::reused_kept_layer() const { return state_->under_cover_reused; }

}  // namespace vl_render
