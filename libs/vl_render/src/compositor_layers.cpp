// What lies under a frame's cover written into an idle target on the CPU: a gradient
// background worked out once, or the layer kept since an earlier frame drew the same.

#include <cstring>

#include "compositor_state.h"
#include "gradient_fill.h"

namespace vl_render {
namespace {

// The pixels of `boxes` from rows of `from` (`from_row_bytes` apart) into the same of `into`.
void copy_boxes(const BoxesAround& boxes, const std::uint8_t* from, std::size_t from_row_bytes, TargetRows into) {
  for (std::size_t k = 0; k < boxes.count; ++k) {
    const PixelBox& b = boxes.boxes[k];
    for (std::int32_t y = b.y0; y < b.y1; ++y) {
      std::memcpy(into.pixels + std::size_t(y) * into.row_bytes + std::size_t(b.x0) * 4,
                  from + std::size_t(y) * from_row_bytes + std::size_t(b.x0) * 4, std::size_t(b.x1 - b.x0) * 4);
    }
  }
}

}  // namespace

// Copies the boxes of gradient background quad `q` into the idle target's rows, from the
// gradient worked out once on the CPU. False where the rasteriser is to draw it.
bool Compositor::State::fill_background_on_cpu(const QuadDraw& q, const BoxesAround& boxes, std::uint32_t w,
                                               std::uint32_t h, TargetRows into) {
  if (!gradient_drawn_on_cpu(q.params)) return false;
  if (background_width != w || background_height != h ||
      std::memcmp(&background_params, &q.params, sizeof(Params)) != 0) {
    draw_gradient(q.params, w, h, background);
    background_params = q.params;
    background_width = w;
    background_height = h;
  }
  copy_boxes(boxes, background.data(), std::size_t(w) * 4, into);
  return true;
}

// What the quads under a frame's largest cover show, as bytes: the frame's size, the boxes
// around the cover's opaque pixels and every input of those quads (their blocks, their
// textures and the pictures those hold). Empty where they cannot be kept: a picture its
// decoder writes in place changes without a write we would see.
std::vector<std::uint8_t> Compositor::State::key_under_cover(const std::vector<QuadDraw>& quads,
                                                             const OpaqueCover& cover, const BoxesAround& around,
                                                             std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> key;
  const auto put = [&key](const void* bytes, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    key.insert(key.end(), b, b + n);
  };
  put(&w, sizeof w);
  put(&h, sizeof h);
  put(&around.count, sizeof around.count);
  put(around.boxes.data(), sizeof(PixelBox) * around.count);
  for (std::size_t i = 0; i < cover.index; ++i) {
    const QuadDraw& q = quads[i];
    if (q.texture && q.texture.object_->written_on_host) return {};
    const void* texture = q.texture ? q.texture.object_.get() : nullptr;
    const std::uint64_t generation = q.texture ? q.texture.object_->generation : 0;
    const unsigned lut = q.lut ? q.lut.gl_name() : 0;
    put(&q.params, sizeof q.params);
    put(&texture, sizeof texture);
    put(&generation, sizeof generation);
    put(&lut, sizeof lut);
    const bool within = q.changes_within.has_value();
    put(&within, sizeof within);
    if (within) put(q.changes_within->data(), sizeof(float) * 4);
  }
  return key;
}

// Copies what the quads under `cover` draw around it into the target's rows from the kept
// layer, making that layer first on the second frame in a row that draws them alike. False
// where the quads are to be drawn.
vl::Result<bool, RenderError> Compositor::State::fill_under_cover(const std::vector<QuadDraw>& quads,
                                                                  const OpaqueCover& cover, const BoxesAround& around,
                                                                  std::uint32_t w, std::uint32_t h,
                                                                  const RenderTexture& target, TargetRows into) {
  if (cover.index == 0) return false;
  std::vector<std::uint8_t> key = key_under_cover(quads, cover, around, w, h);
  if (key.empty() || key != kept_key) {
    kept_key.clear();
    under_cover_textures.clear();
    if (key.empty() || key != last_key) {
      last_key = std::move(key);
      return false;
    }
    auto made = make_under_cover(quads, cover, w, h);
    if (!made) return vl::Err(made.error());
    if (!*made) return false;
    ++layers_made;
    kept_key = std::move(key);
    for (std::size_t i = 0; i < cover.index; ++i) {
      if (quads[i].texture) under_cover_textures.push_back(quads[i].texture);
    }
  }
  const std::optional<TargetRows> from = idle_rows(under_cover);
  if (!from) return false;
  const std::optional<AroundKept>& held = target.around_kept;
  if (held && held->layer == layers_made && held->cover == cover.box &&
      held->generation == target.texture.object_->generation) {
    for (const PixelBox& over : held->drawn_over) {
      BoxesAround again;
      for (std::size_t k = 0; k < around.count; ++k) {
        const PixelBox b = intersection(around.boxes[k], over);
        if (!b.empty()) again.boxes[again.count++] = b;
      }
      copy_boxes(again, from->pixels, from->row_bytes, into);
    }
  } else {
    copy_boxes(around, from->pixels, from->row_bytes, into);
  }
  return true;
}

// Draws the quads under `cover` into the kept layer, as a frame draws them, and waits for
// them to be drawn. False where the layer cannot lie in host memory, for the CPU to copy.
vl::Result<bool, RenderError> Compositor::State::make_under_cover(const std::vector<QuadDraw>& quads,
                                                                  const OpaqueCover& cover, std::uint32_t w,
                                                                  std::uint32_t h) {
  if (!host_targets || w > gpu.max_texture_size() || h > gpu.max_texture_size()) return false;
  if (!under_cover.has_size(w, h)) {
    under_cover.reset();
    auto host = detail::make_host_texture(w, h);
    if (!host) return false;
    under_cover.texture = GpuTexture(detail::texture_object_over(gpu.context_, *host, w, h, "composite-under-cover"));
    under_cover.fbo = detail::framebuffer_for(under_cover.texture);
  }
  if (auto drawn = draw(quads, w, h, under_cover, cover.index); !drawn) return drawn;
  const GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  const bool waited = done && detail::wait_for(done);
  if (done) glDeleteSync(done);
  if (!waited) return vl::Err(RenderError{"the kept layer could not be drawn", std::nullopt, {}});
  return true;
}

}  // namespace vl_render
