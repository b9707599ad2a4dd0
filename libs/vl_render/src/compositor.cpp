#include "vl_render/compositor.h"

#include "vl_core/log.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "blur_passes.h"
#include "composite_shader.h"
#include "frame_reader.h"
#include "gl.h"
#include "gl_objects.h"
#include "gradient_fill.h"
#include "opaque_cover.h"
#include "picture_fill.h"
#include "premultiplied_blend.h"
#include "quads.h"
#include "vl_render/lut.h"
#include "vl_render/params.h"

namespace vl_render {
namespace {

// Above this many quads a frame is unusual (the usual frame has a few dozen); it is still
// drawn whole, and logged.
constexpr std::size_t kLargeFrameQuads = 256;

std::uint32_t round_up(std::uint32_t value, std::uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

RenderError context_lost() {
  return RenderError{"the GPU context could not be made current", std::nullopt, {}};
}

// A framebuffer whose one colour attachment is `texture`.
GLuint framebuffer_for(const GpuTexture& texture) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gl_name(), 0);
  return fbo;
}

// What a target holds around a frame's cover after a frame copied the kept layer there: that
// layer (by the count of layers made) and cover, the boxes the later quads drew over, and the
// target's write count after that frame. The next frame from the same layer around the same
// cover need copy only those boxes again.
struct AroundKept {
  std::uint64_t layer = 0;
  PixelBox cover;
  std::vector<PixelBox> drawn_over;
  std::uint64_t generation = 0;
};

// A texture with its framebuffer; the framebuffer is deleted with the context current.
struct RenderTexture {
  GpuTexture texture;
  GLuint fbo = 0;
  GLuint transfer_fbo = 0;  // the same in the transfer context, made when first read there
  std::shared_ptr<const detail::FrameFence> drawn;  // the last frame drawn into it
  std::optional<AroundKept> around_kept;            // none: what lies around is not known
  void reset() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    fbo = 0;
    texture = {};
    drawn.reset();
    around_kept.reset();
  }
  bool has_size(std::uint32_t w, std::uint32_t h) const {
    return texture && texture.width() == w && texture.height() == h;
  }
};

// A queued read-back: the target its frame was drawn into and the fence its drawing ends at
// (or, with a frame reader, the reader's ticket for it); once read, its bytes.
struct ReadBackSlot {
  std::size_t target = 0;
  GLsync fence = nullptr;
  std::uint64_t ticket = 0;
  bool read = false;
  std::vector<std::uint8_t> bytes;
};

constexpr std::size_t kNoTarget = std::size_t(-1);
// Threads besides the drawing one that fill a picture on the CPU, which joins them once it has
// issued what is drawn around the picture.
constexpr std::size_t kFillHelpers = 5;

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

using detail::read_back_failed;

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

// The whole of `from` into `out` through `fbo` (the texture's framebuffer in the context current).
vl::Result<void, RenderError> read_whole(const RenderTexture& from, GLuint fbo, std::vector<std::uint8_t>& out) {
  return detail::read_framebuffer(fbo, from.texture.width(), from.texture.height(), out);
}

}  // namespace

struct Compositor::State {
  Gpu gpu;
  // Compiled on first use; 0 until then.
  std::array<GLuint, kShaderVariants> programs{};
  GLuint opaque_picture = 0;
  GLuint premultiplied_inside = 0;
  GLuint vertex_array = 0;
  GLuint sampler = 0;
  GLuint uniforms = 0;
  std::uint32_t stride = 0;
  GpuTexture white;
  GpuLut identity_lut;
  // Frames are drawn into a pool of targets, so a frame queued for read-back, or held for a
  // transition, is never drawn over: the next frame goes to a free target and the GPU need not
  // finish (nor copy) one frame before it starts the next.
  std::vector<RenderTexture> targets;
  std::size_t current = kNoTarget;  // the last frame drawn
  std::size_t held = kNoTarget;
  std::uint64_t held_id = 0;
  std::vector<std::uint8_t> uniform_bytes;
  std::vector<QuadDraw> quads;  // empty between frames; its storage is reused
  std::size_t largest_logged = kLargeFrameQuads;
  std::array<ReadBackSlot, kReadBackSlots> read_backs{};
  std::size_t read_back_head = 0, read_backs_queued = 0;
  // Read-back and texture writes go through the transfer context when there is one.
  const detail::GlContext* transfer = nullptr;
  bool apart = false;
  std::vector<GLuint> stale_transfer_fbos;  // of targets remade; deleted in the transfer context
  // Copies the queued frames out on its own thread, started with the first read-back; none
  // where it cannot run (they are then copied on the caller's thread, in the transfer context).
  std::unique_ptr<detail::FrameReader> reader;
  bool reader_tried = false;
  // What each frame read back is made into where it is read (none: its bytes as they are), and
  // the caller's thread's copy of a frame that could not be read in place for it.
  std::shared_ptr<const ReadBackConversion> conversion;
  std::vector<std::uint8_t> read_scratch;
  bool host_targets = false;  // targets are tried over host memory (a software rasteriser's)
  // Share the filling of a picture on the CPU, started with the first one filled.
  std::unique_ptr<BandWorkers> fill_workers;
  // The last gradient background worked out on the CPU, and the quad and size it is of.
  std::vector<std::uint8_t> background;
  Params background_params{};
  std::uint32_t background_width = 0, background_height = 0;
  // What the quads under the largest cover drew (the background, the screen's shadow and
  // what else lies under the screen), kept while a run of frames draws them alike, so each
  // frame copies it around the cover rather than drawing it: its key (empty: it holds
  // nothing), the textures it was drawn from (kept, so none other takes their place), and
  // the key of the last frame that drew them itself. Made on a second frame alike, so frames
  // that move (a zoom) pay nothing for it.
  RenderTexture under_cover;
  std::uint64_t layers_made = 0;  // names the layer's contents for the targets that hold them
  std::vector<std::uint8_t> kept_key, last_key;
  std::vector<GpuTexture> under_cover_textures;
  bool under_cover_reused = false;
  // Large blur regions are drawn from blurred copies made before the frame; what those were
  // made from is marked drawn with the frame, as the quads' own textures are.
  BlurPasses blur_passes;
  BlurCopiesDrawn blur_copies;

  // The rows of `target` where they lie in host memory and no frame still draws into it or
  // samples it, so the CPU may read or write them.
  static std::optional<TargetRows> idle_rows(const RenderTexture& target) {
    if (!target.texture) return std::nullopt;
    const detail::TextureObject& object = *target.texture.object_;
    if (!object.host || !object.host_frame) return std::nullopt;
    if (!detail::finished(target.drawn.get()) || !detail::finished(object.last_drawn.get())) return std::nullopt;
    return TargetRows{object.host->pixels(), object.host_frame.row_bytes};
  }

  // A decoder's picture in host memory, which the CPU may read whenever it is sampled.
  static std::optional<PictureRows> rows_on_host(const GpuTexture& texture) {
    const detail::TextureObject& picture = *texture.object_;
    if (!picture.written_on_host || !picture.host_frame) return std::nullopt;
    return PictureRows{picture.host_frame.pixels, picture.host_frame.row_bytes, picture.width, picture.height};
  }

  // What the quads under a frame's largest cover show, as bytes: the frame's size, the boxes
  // around the cover's opaque pixels and every input of those quads (their blocks, their
  // textures and the pictures those hold). Empty where they cannot be kept: a picture its
  // decoder writes in place changes without a write we would see.
  static std::vector<std::uint8_t> key_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                   const BoxesAround& around, std::uint32_t w, std::uint32_t h) {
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

  explicit State(Gpu g) : gpu(std::move(g)), blur_passes(gpu) {
    transfer = &gpu.context_->transfer_context();
    apart = transfer != gpu.context_.get();
    host_targets = gpu.software();
  }
  ~State() {
    reader.reset();  // before the targets it may be reading go
    if (apart) {
      detail::ContextScope scope(*transfer, false);
      if (scope.ok()) {
        for (RenderTexture& t : targets) stale_transfer_fbos.push_back(t.transfer_fbo);
        delete_stale_transfer_fbos();
      }
    }
    detail::ContextScope scope(*gpu.context_);
    if (!scope.ok()) return;
    for (ReadBackSlot& slot : read_backs) {
      if (slot.fence) glDeleteSync(slot.fence);
    }
    for (RenderTexture& t : targets) t.reset();
    under_cover.reset();
    blur_passes.release();
    glDeleteBuffers(1, &uniforms);
    glDeleteSamplers(1, &sampler);
    glDeleteVertexArrays(1, &vertex_array);
    for (GLuint program : programs) {
      if (program != 0) glDeleteProgram(program);
    }
    if (opaque_picture != 0) glDeleteProgram(opaque_picture);
    if (premultiplied_inside != 0) glDeleteProgram(premultiplied_inside);
  }

  bool busy(std::size_t i) const {
    if (i == held) return true;
    for (std::size_t k = 0; k < read_backs_queued; ++k) {
      const ReadBackSlot& slot = read_backs[(read_back_head + k) % kReadBackSlots];
      if (slot.target == i && !copied(slot)) return true;  // a frame read already has its bytes
    }
    return false;
  }

  // The target the next frame is drawn into: the last one again when it is free (a preview
  // keeps one), else a free one of this size, else a free one made this size, else a new one.
  vl::Result<std::size_t, RenderError> next_target(std::uint32_t w, std::uint32_t h) {
    if (current != kNoTarget && !busy(current) && targets[current].has_size(w, h)) return current;
    std::size_t pick = kNoTarget;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (busy(i)) continue;
      if (targets[i].has_size(w, h)) return i;
      if (pick == kNoTarget) pick = i;
    }
    if (pick == kNoTarget) {
      pick = targets.size();
      targets.emplace_back();
    }
    auto texture = new_target_texture(w, h);
    if (!texture) return vl::Err(texture.error());
    stale_transfer_fbos.push_back(targets[pick].transfer_fbo);
    targets[pick].transfer_fbo = 0;
    targets[pick].reset();
    targets[pick].texture = *texture;
    targets[pick].fbo = framebuffer_for(targets[pick].texture);
    return pick;
  }

  // A target over host memory, read in place, where the driver takes such memory; else a
  // plain one (and plain ones from then on).
  vl::Result<GpuTexture, RenderError> new_target_texture(std::uint32_t w, std::uint32_t h) {
    if (host_targets && w <= gpu.max_texture_size() && h <= gpu.max_texture_size()) {
      if (auto host = detail::make_host_texture(w, h)) {
        return GpuTexture(detail::texture_object_over(gpu.context_, *host, w, h, "composite-target"));
      }
      host_targets = false;
    }
    return gpu.blank_texture(w, h, "composite-target");
  }

  const RenderTexture* current_target() const { return current == kNoTarget ? nullptr : &targets[current]; }

  ReadBackSlot& queued_slot(std::size_t k) { return read_backs[(read_back_head + k) % kReadBackSlots]; }
  bool copied(const ReadBackSlot& slot) const { return slot.read || (reader && reader->done(slot.ticket)); }

  void delete_stale_transfer_fbos() {
    for (GLuint fbo : stale_transfer_fbos) {
      if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    }
    stale_transfer_fbos.clear();
  }

  // Waits for the slot's frame and copies it into the slot's bytes, in the transfer context
  // (the drawing context is current on entry and again on return).
  vl::Result<void, RenderError> read_slot(ReadBackSlot& slot) {
    if (slot.read) return {};
    if (reader) {
      auto copied = reader->wait(slot.ticket);
      slot.read = true;  // its target is free, whether the copy was made or failed
      return copied;
    }
    detail::ContextScope scope(*transfer, !apart);
    if (!scope.ok()) return vl::Err(context_lost());
    if (auto drawn = detail::wait_for_frame(std::exchange(slot.fence, nullptr)); !drawn) return drawn;
    RenderTexture& from = targets[slot.target];
    if (const detail::HostFrame host = from.texture.object_->host_frame) {
      detail::hand_over_host_frame(host, from.texture.width(), from.texture.height(), conversion.get(), slot.bytes,
                                   read_scratch);
      slot.read = true;
      return {};
    }
    GLuint fbo = from.fbo;
    if (apart) {
      delete_stale_transfer_fbos();
      if (from.transfer_fbo == 0) from.transfer_fbo = framebuffer_for(from.texture);
      fbo = from.transfer_fbo;
    }
    if (auto r = read_whole(from, fbo, conversion ? read_scratch : slot.bytes); !r) return r;
    if (conversion) (*conversion)(read_scratch, from.texture.width(), from.texture.height(), slot.bytes);
    slot.read = true;
    return {};
  }

  // Textures written from the transfer context are waited for before they are sampled; the
  // frame's fence then marks them drawn, for their next write to wait on.
  void wait_for_writes(const std::vector<QuadDraw>& quads) {
    for (const QuadDraw& q : quads) {
      if (!q.texture || !q.texture.object_->written) continue;
      glWaitSync(q.texture.object_->written, 0, GL_TIMEOUT_IGNORED);
      glDeleteSync(q.texture.object_->written);
      q.texture.object_->written = nullptr;
    }
  }
  void mark_drawn(const std::vector<QuadDraw>& quads) {
    auto fence = std::make_shared<detail::FrameFence>();
    fence->context = gpu.context_;
    fence->sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence->sync) return;
    for (const QuadDraw& q : quads) {
      if (q.texture) q.texture.object_->last_drawn = fence;
    }
    for (const GpuTexture& t : blur_copies.sources) t.object_->last_drawn = fence;
    targets[current].drawn = std::move(fence);
  }

  // Whether the inside of picture quad `q`, as a cover, is filled on the CPU: its picture lies
  // in host memory, where the CPU may read it.
  static bool fills_cover(const QuadDraw& q) {
    if (!q.texture) return false;
    const detail::TextureObject& picture = *q.texture.object_;
    return picture.written_on_host && picture.host_frame && fills_on_cpu(q.params, picture.width, picture.height);
  }
  // Starts writing the inside of the cover, picture quad `q`, but for `hidden`, into the idle
  // target's rows on the CPU where the picture lies in host memory (from its rows where it is
  // made only where read); `fill_workers` finish it. False where the rasteriser is to draw it.
  bool start_cover_fill(const QuadDraw& q, const PixelBox& box, const PixelBox& hidden, TargetRows into) {
    if (!fills_cover(q)) return false;
    const detail::TextureObject& picture = *q.texture.object_;
    if (!fill_workers) fill_workers = std::make_unique<BandWorkers>(kFillHelpers);
    if (picture.made_where_read && !picture.made_where_read->whole) {
      start_picture_fill(*picture.made_where_read->rows, picture.width, picture.height, q.params, box, hidden, into,
                         *fill_workers);
    } else {
      start_picture_fill({picture.host_frame.pixels, picture.host_frame.row_bytes, picture.width, picture.height},
                         q.params, box, hidden, into, *fill_workers);
    }
    return true;
  }

  // Pictures made only where read get made where this frame's quads sample them, before
  // anything draws: whole, but for the cover filled from its rows, whose quad the rasteriser
  // draws only around the filled box (its rounded edges), which needs only the texels there.
  void make_read_pictures(const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h) {
    std::optional<OpaqueCover> cover;
    for (std::size_t i = 0; i < quads.size(); ++i) {
      const QuadDraw& q = quads[i];
      if (!q.texture || !q.texture.object_->made_where_read || q.texture.object_->made_where_read->whole) continue;
      if (!cover) cover = largest_opaque_cover(quads, w, h).value_or(OpaqueCover{quads.size(), {}});
      const bool filled = i == cover->index && idle_rows(targets[current]) && fills_cover(q);
      if (!filled) {
        make_for(q);
        continue;
      }
      const PixelBox drawn = drawn_box(q.params, w, h), box = cover->box;
      const PixelBox edges[] = {{drawn.x0, drawn.y0, drawn.x1, box.y0},
                                {drawn.x0, box.y1, drawn.x1, drawn.y1},
                                {drawn.x0, box.y0, box.x0, box.y1},
                                {box.x1, box.y0, drawn.x1, box.y1}};
      for (const PixelBox& e : edges) {
        make_texels(*q.texture.object_, texels_sampled(q.params, intersection(e, drawn), q.texture.width(),
                                                       q.texture.height()));
      }
    }
  }
  // Makes what quad `q` reads of its picture, where that is made only where read: a blur
  // region its part of the picture, anything else all of it.
  void make_for(const QuadDraw& q) {
    if (!q.texture || !q.texture.object_->made_where_read || q.texture.object_->made_where_read->whole) return;
    if (const auto blurred = texels_read_by_blur(q.params, q.texture.width(), q.texture.height())) {
      make_texels(*q.texture.object_, *blurred);
    } else {
      make_whole(*q.texture.object_);
    }
  }
  // Row `y` of a picture made where read: memory a decoder was given to write its pictures in,
  // held read-only for what samples it, written here in the decoder's place.
  static std::uint8_t* picture_row(const detail::TextureObject& picture, std::uint32_t y) {
    return const_cast<std::uint8_t*>(picture.host_frame.pixels) + y * picture.host_frame.row_bytes;
  }
  void make_whole(const detail::TextureObject& picture) {
    auto& made = *picture.made_where_read;
    if (!fill_workers) fill_workers = std::make_unique<BandWorkers>(kFillHelpers);
    constexpr std::uint32_t kRowsPerPiece = 32;
    fill_workers->run((picture.height + kRowsPerPiece - 1) / kRowsPerPiece, [&picture, &made](std::size_t piece) {
      const auto first = std::uint32_t(piece) * kRowsPerPiece;
      for (std::uint32_t y = first; y < std::min(first + kRowsPerPiece, picture.height); ++y) {
        made.rows->convert_row(y, 0, picture.width, picture_row(picture, y));
      }
    });
    made.whole = true;
    made.made.clear();
  }
  static void make_texels(const detail::TextureObject& picture, const PixelBox& texels) {
    if (texels.empty()) return;
    auto& made = *picture.made_where_read;
    const std::array<std::int32_t, 4> box{texels.x0, texels.y0, texels.x1, texels.y1};
    for (const auto& m : made.made) {
      if (m[0] <= box[0] && m[1] <= box[1] && m[2] >= box[2] && m[3] >= box[3]) return;  // made already
    }
    for (auto y = std::uint32_t(texels.y0); y < std::uint32_t(texels.y1); ++y) {
      made.rows->convert_row(y, std::uint32_t(texels.x0), std::uint32_t(texels.x1),
                             picture_row(picture, y) + std::size_t(texels.x0) * 4);
    }
    made.made.push_back(box);
  }

  // Copies the boxes of gradient background quad `q` into the idle target's rows, from the
  // gradient worked out once on the CPU. False where the rasteriser is to draw it.
  bool fill_background_on_cpu(const QuadDraw& q, const BoxesAround& boxes, std::uint32_t w, std::uint32_t h,
                              TargetRows into) {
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

  // Copies what the quads under `cover` draw around it into the target's rows from the kept
  // layer, making that layer first on the second frame in a row that draws them alike. False
  // where the quads are to be drawn.
  vl::Result<bool, RenderError> fill_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                 const BoxesAround& around, std::uint32_t w, std::uint32_t h,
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
  vl::Result<bool, RenderError> make_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                 std::uint32_t w, std::uint32_t h) {
    if (!host_targets || w > gpu.max_texture_size() || h > gpu.max_texture_size()) return false;
    if (!under_cover.has_size(w, h)) {
      under_cover.reset();
      auto host = detail::make_host_texture(w, h);
      if (!host) return false;
      under_cover.texture =
          GpuTexture(detail::texture_object_over(gpu.context_, *host, w, h, "composite-under-cover"));
      under_cover.fbo = framebuffer_for(under_cover.texture);
    }
    if (auto drawn = draw(quads, w, h, under_cover, cover.index); !drawn) return drawn;
    const GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    const bool waited = done && detail::wait_for(done);
    if (done) glDeleteSync(done);
    if (!waited) return vl::Err(RenderError{"the kept layer could not be drawn", std::nullopt, {}});
    return true;
  }

  void upload_uniforms(const std::vector<QuadDraw>& quads) {
    const std::size_t bytes = std::max<std::size_t>(quads.size(), 1) * stride;
    uniform_bytes.assign(bytes, 0);
    for (std::size_t i = 0; i < quads.size(); ++i) {
      std::memcpy(uniform_bytes.data() + i * stride, &quads[i].params, sizeof(Params));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, uniforms);
    // A fresh store each frame, so the driver need not wait for the previous frame's draws.
    // Given the bytes, a store of the same size is written in place instead, which waits for
    // every frame in flight; given none, it is replaced, and the bytes go into the new one.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uniform_bytes.data());
  }

  vl::Result<GLuint, RenderError> program_for(const Params& p) {
    const ShaderVariant variant = variant_for(p.mode, p.grade, p.stop_count, p.extra[0], p.extra[1]);
    GLuint& program = programs[variant_index(variant)];
    if (program == 0) {
      auto compiled = compile_composite_program(variant);
      if (!compiled) return vl::Err(compiled.error());
      program = *compiled;
    }
    return program;
  }

  vl::Result<GLuint, RenderError> opaque_picture_program() {
    if (opaque_picture == 0) {
      auto compiled = compile_opaque_picture_program();
      if (!compiled) return vl::Err(compiled.error());
      opaque_picture = *compiled;
    }
    return opaque_picture;
  }

  vl::Result<GLuint, RenderError> premultiplied_inside_program() {
    if (premultiplied_inside == 0) {
      auto compiled = compile_premultiplied_inside_program();
      if (!compiled) return vl::Err(compiled.error());
      premultiplied_inside = *compiled;
    }
    return premultiplied_inside;
  }

  // Draws `quads` into `into`; with `stop`, only those before it (what lies under the cover,
  // for the kept layer), around the cover as a frame draws them.
  vl::Result<void, RenderError> draw(const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h,
                                     RenderTexture& into, std::optional<std::size_t> stop = std::nullopt) {
    // Known again only once this frame is drawn whole.
    std::optional<AroundKept> held = stop ? std::nullopt : std::exchange(into.around_kept, std::nullopt);
    glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);  // stored values are written as they are
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A first quad over the whole frame writes every pixel as it would over a cleared one
    // (over zero, "over" is the source itself), so it is drawn unblended and nothing is cleared.
    const bool first_covers = !quads.empty() && writes_whole_frame(quads.front().params, w, h);
    const std::optional<OpaqueCover> cover = largest_opaque_cover(quads, w, h);
    // What the cover writes opaque (its box and the strips of its rounded box beside that)
    // hides whatever lies under it: the quads under it draw only around that.
    const BoxesAround around =
        cover ? boxes_around_opaque(quads[cover->index].params, cover->box, w, h) : BoxesAround{};
    // Written on the CPU before the rasteriser could draw over them: the cover's inside, whose
    // fill goes on while the quads up to the cover (which draw only around it) are issued and
    // ends before any quad over it is; and a first quad over the whole frame where it shows
    // (around the cover), before anything else.
    const std::optional<TargetRows> idle = idle_rows(into);
    // What a later opaque quad writes over is left out of the fill.
    const std::optional<OpaqueCover> hidden = cover ? hidden_in_cover(quads, *cover, w, h) : std::nullopt;
    const PixelBox hole = hidden ? hidden->box : PixelBox{};
    const std::size_t hidden_index = hidden ? hidden->index : quads.size();  // none
    const bool cover_filled = cover && idle && !stop && start_cover_fill(quads[cover->index], cover->box, hole, *idle);
    const FillEnd fill_end(stop ? nullptr : fill_workers.get());  // nothing to end where none was started
    const BoxesAround whole_frame{{PixelBox{0, 0, std::int32_t(w), std::int32_t(h)}}, 1};
    // Around a cover filled on the CPU, what lies under it may come from the kept layer.
    bool under_filled = false;
    if (cover_filled) {
      if (held) into.around_kept = std::move(held);
      auto filled = fill_under_cover(quads, *cover, around, w, h, into, *idle);
      into.around_kept.reset();
      if (!filled) return vl::Err(filled.error());
      under_filled = *filled;
      glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);  // the layer may have been drawn meanwhile
      glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }
    if (!stop) under_cover_reused = under_filled;
    const bool background_filled = !under_filled && first_covers && idle &&
                                   fill_background_on_cpu(quads.front(), cover ? around : whole_frame, w, h, *idle);
    if (!first_covers && !under_filled) {
      // Around the filled cover only: a clear is drawn with the frame, after the fill.
      glClearColor(0, 0, 0, 0);
      in_boxes(cover_filled ? around : whole_frame, std::nullopt, [] { glClear(GL_COLOR_BUFFER_BIT); });
    }
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied over
    glBindVertexArray(vertex_array);
    glBindSampler(kTextureUnit, sampler);
    glBindSampler(kLutUnit, sampler);
    GLuint bound_texture = 0, bound_lut = 0, bound_program = 0;
    const auto use_program = [&](GLuint program) {
      if (program == bound_program) return;
      glUseProgram(program);
      bound_program = program;
    };
    // Only the pixels of `boxes` that can change (all where `within` is none).
    const auto draw_in = [&](const BoxesAround& boxes, const std::optional<PixelBox>& within) {
      in_boxes(boxes, within, [] { glDrawArrays(GL_TRIANGLES, 0, 6); });
    };
    // What lies under the cover, only around it (and within what it changes).
    const auto draw_around_cover = [&](const std::optional<PixelBox>& changed) { draw_in(around, changed); };
    // Quad `q`'s pixels of `boxes` that it can change, `changed` or its parts of that.
    const auto draw_changed = [&](const QuadDraw& q, const BoxesAround& boxes, const std::optional<PixelBox>& changed) {
      const std::optional<BoxesAround> parts = changed_parts(q, w, h);
      if (!parts) return draw_in(boxes, changed);
      for (std::size_t k = 0; k < parts->count; ++k) draw_in(boxes, parts->boxes[k]);
    };
    // What the next quad writes opaque hides this one's pixels there.
    const auto hidden_by_next = [&](std::size_t i) -> std::optional<PixelBox> {
      if (i + 1 >= quads.size()) return std::nullopt;
      return opaque_box(quads[i + 1].params, w, h);
    };
    // A plain picture where it is opaque (`inside` unless it is filled already, and the
    // strips of its rounded box that stick out of that) with the cheap program and no blending
    // (over an opaque source "over" is the source); the rest of `edges` with its own program.
    const auto draw_opaque_picture = [&](const Params& p, const PixelBox& inside, bool inside_filled,
                                         const BoxesAround& edges, GLuint own) -> vl::Result<void, RenderError> {
      BoxesAround opaque = opaque_strips(p, inside, w, h);
      std::optional<BoxesAround> rest = edges;
      for (std::size_t k = 0; k < opaque.count && rest; ++k) rest = without(*rest, opaque.boxes[k]);
      if (!rest) {  // too many pieces: the strips go with the edges
        opaque.count = 0;
        rest = edges;
      }
      if (!inside_filled) opaque.boxes[opaque.count++] = inside;
      auto cheap = opaque_picture_program();
      if (!cheap) return vl::Err(cheap.error());
      use_program(*cheap);
      glDisable(GL_BLEND);
      draw_in(opaque, std::nullopt);
      glEnable(GL_BLEND);
      use_program(own);
      draw_in(*rest, std::nullopt);
      return {};
    };
    // A blurred copy right over the filled cover is filled into the hole left for it as well,
    // from its few pixels read back: the rasteriser's scaling of it up over a large region
    // costs far more. The rasteriser then draws only its edges.
    const auto fill_hidden_copy = [&]() -> bool {
      if (!cover_filled || hidden_index != cover->index + 1) return false;
      const QuadDraw& q = quads[hidden_index];
      if (!q.texture || !fills_on_cpu(q.params, q.texture.width(), q.texture.height())) return false;
      const std::optional<PictureRows> copy = blur_passes.copy_rows(q.texture);
      if (!copy) return false;
      start_picture_fill(*copy, q.params, hole, PixelBox{}, *idle, *fill_workers);
      fill_end.now();
      return true;
    };
    // Sharp premultiplied quad `i` (a title) blended over the filled cover on the CPU where it
    // lands at its own size (premultiplied_blend.h) and is covered whole (`inside`), and where
    // no quad between the cover and it draws: what lies under it there is the fill, done by
    // then, and the rasteriser's blend of it is the CPU's to the byte. The box blended; empty
    // where none.
    const auto blend_over_cover = [&](std::size_t i, const PixelBox& inside,
                                      const std::optional<PixelBox>& changed) -> PixelBox {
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
    };
    // A sharp premultiplied picture (a title, a caption) where it is covered whole with the
    // cheap program, but for what was `blended` on the CPU, and the rest of what it changes
    // with its own; both blend alike.
    const auto draw_sharp_premultiplied = [&](const QuadDraw& q, const PixelBox& inside, const PixelBox& blended,
                                              const std::optional<PixelBox>& changed,
                                              GLuint own) -> vl::Result<void, RenderError> {
      auto cheap = premultiplied_inside_program();
      if (!cheap) return vl::Err(cheap.error());
      use_program(*cheap);
      // One box less another leaves at most four pieces, which a BoxesAround holds.
      const BoxesAround whole_inside{{inside}, 1};
      draw_changed(q, blended.empty() ? whole_inside : *without(whole_inside, blended), changed);
      use_program(own);
      draw_changed(q, boxes_around(inside, w, h), changed);
      return {};
    };
    bool hidden_filled = false;
    const std::size_t first = under_filled ? cover->index : background_filled ? 1 : 0;
    for (std::size_t i = first; i < stop.value_or(quads.size()); ++i) {
      if (cover && i == cover->index + 1) {
        fill_end.now();
        hidden_filled = fill_hidden_copy();
      }
      const QuadDraw& q = quads[i];
      // Made before the frame already, unless the blur copies changed which quad is the cover.
      if (!(cover_filled && i == cover->index)) make_for(q);
      const std::optional<PixelBox> changed = changed_pixels(q, w, h);
      if (changed && changed->empty()) continue;
      auto program = program_for(q.params);
      if (!program) return vl::Err(program.error());
      use_program(*program);
      const GLuint texture = q.texture ? q.texture.gl_name() : white.gl_name();
      const GLuint lut = q.lut ? q.lut.gl_name() : identity_lut.gl_name();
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
      glBindBufferRange(GL_UNIFORM_BUFFER, kParamsBinding, uniforms,
                        static_cast<GLintptr>(i * stride), sizeof(Params));
      if (i == 0 && first_covers) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
      }
      if (hidden_filled && i == hidden_index) {
        draw_in(boxes_around(hole, w, h), std::nullopt);
      } else if (cover && i == cover->index && cover_filled) {
        if (auto drawn = draw_opaque_picture(q.params, cover->box, true, around, *program); !drawn) return drawn;
      } else if (cover && i < cover->index) {
        draw_around_cover(changed);
      } else if (cover && i == cover->index && is_plain_picture(q.params)) {
        if (auto drawn = draw_opaque_picture(q.params, cover->box, false, around, *program); !drawn) return drawn;
      } else if (const std::optional<PixelBox> hidden = hidden_by_next(i)) {
        draw_changed(q, boxes_around_opaque(quads[i + 1].params, *hidden, w, h), changed);
      } else if (const std::optional<PixelBox> inside =
                     i > 0 && !changed && is_plain_picture(q.params) ? opaque_box(q.params, w, h) : std::nullopt) {
        if (auto drawn = draw_opaque_picture(q.params, *inside, false, boxes_around(*inside, w, h), *program); !drawn) {
          return drawn;
        }
      } else if (const std::optional<PixelBox> covered =
                     is_sharp_premultiplied(q.params) ? covered_box(q.params, w, h) : std::nullopt) {
        const PixelBox blended = blend_over_cover(i, *covered, changed);
        if (auto drawn = draw_sharp_premultiplied(q, *covered, blended, changed, *program); !drawn) return drawn;
      } else if (changed) {
        draw_changed(q, whole_frame, changed);
      } else {
        glDrawArrays(GL_TRIANGLES, 0, 6);
      }
    }
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    if (under_filled) {
      // Around the cover, only the quads from it on wrote over the layer's copy.
      AroundKept kept{layers_made, cover->box, {}, 0};
      for (std::size_t i = cover->index; i < quads.size(); ++i) {
        PixelBox box = drawn_box(quads[i].params, w, h);
        if (const std::optional<PixelBox> changed = changed_pixels(quads[i], w, h)) box = intersection(box, *changed);
        if (!box.empty()) kept.drawn_over.push_back(box);
      }
      into.around_kept = std::move(kept);
    }
    return {};
  }
};

Compositor::Compositor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Compositor::Compositor(Compositor&&) noexcept = default;
Compositor& Compositor::operator=(Compositor&&) noexcept = default;
Compositor::~Compositor() = default;

vl::Result<Compositor, RenderError> Compositor::create(const Gpu& gpu) {
  detail::ContextScope scope(*gpu.context_);
  if (!scope.ok()) return vl::Err(context_lost());
  auto state = std::make_unique<State>(gpu);
  // The two most common programs up front, so a broken shader fails here, not mid-export.
  for (ShaderVariant v : {ShaderVariant{0, 0}, ShaderVariant{1, 0}}) {
    auto program = compile_composite_program(v);
    if (!program) return vl::Err(program.error());
    state->programs[variant_index(v)] = *program;
  }
  state->stride = round_up(static_cast<std::uint32_t>(sizeof(Params)), gpu.uniform_offset_alignment());
  glGenVertexArrays(1, &state->vertex_array);
  glGenBuffers(1, &state->uniforms);
  glGenSamplers(1, &state->sampler);
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glSamplerParameteri(state->sampler, axis, GL_CLAMP_TO_EDGE);
  }
  glSamplerParameteri(state->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(state->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameterf(state->sampler, GL_TEXTURE_MIN_LOD, 0);
  glSamplerParameterf(state->sampler, GL_TEXTURE_MAX_LOD, 32);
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
  if (!scope.ok()) return vl::Err(context_lost());
  while (glGetError() != GL_NO_ERROR) {}  // another user's stale error is not ours
  const std::uint32_t w = std::max(frame.width, 1u), h = std::max(frame.height, 1u);
  auto next = s.next_target(w, h);
  if (!next) return vl::Err(next.error());
  s.current = *next;

  std::vector<QuadDraw>& quads = s.quads;
  build_quads(frame, QuadInputs{s.white, s.identity_lut, held_texture(), s.held_id}, quads);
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
  RenderTexture& target = s.targets[s.current];
  ++target.texture.object_->generation;
  if (target.around_kept) target.around_kept->generation = target.texture.object_->generation;
  // Every frame marks what it sampled: a texture written apart, or a picture its decoder
  // writes in place, waits for the frames that sample it.
  if (drawn) s.mark_drawn(quads);
  quads.clear();  // lets go of the frame's textures, keeps the storage
  s.blur_copies.clear();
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

vl::Result<std::vector<std::uint8_t>, RenderError> Compositor::read_pixels() {
  std::vector<std::uint8_t> pixels;
  if (auto read = read_pixels_into(pixels); !read) return vl::Err(read.error());
  return pixels;
}

vl::Result<void, RenderError> Compositor::read_pixels_into(std::vector<std::uint8_t>& out) {
  State& s = *state_;
  if (!s.current_target()) return vl::Err(RenderError{"nothing rendered", std::nullopt, {}});
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  return read_whole(*s.current_target(), s.current_target()->fbo, out);
}

vl::Result<void, RenderError> Compositor::queue_read_back() {
  State& s = *state_;
  if (!s.current_target()) return vl::Err(RenderError{"nothing rendered", std::nullopt, {}});
  if (s.read_backs_queued == kReadBackSlots) {
    return vl::Err(RenderError{"every read-back buffer is queued", std::nullopt, {}});
  }
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  if (s.apart && !s.reader_tried) {
    s.reader_tried = true;
    s.reader = detail::FrameReader::start(*s.gpu.context_);
  }
  ReadBackSlot& slot = s.queued_slot(s.read_backs_queued);
  // Only a fence behind the frame's drawing: the target stays as it is until it is read.
  slot.target = s.current;
  slot.read = false;
  slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (GLenum e = glGetError(); e != GL_NO_ERROR || !slot.fence) {
    if (slot.fence) glDeleteSync(slot.fence);
    slot.fence = nullptr;
    return vl::Err(read_back_failed(e));
  }
  if (s.reader) {
    const RenderTexture& from = s.targets[slot.target];
    slot.ticket = s.reader->read({from.texture.gl_name(), from.texture.width(), from.texture.height(),
                                  std::exchange(slot.fence, nullptr), &slot.bytes,
                                  from.texture.object_->host_frame, s.conversion});
  }
  ++s.read_backs_queued;
  return {};
}

vl::Result<void, RenderError> Compositor::take_read_back(std::vector<std::uint8_t>& out) {
  State& s = *state_;
  if (s.read_backs_queued == 0) return vl::Err(RenderError{"no read-back is queued", std::nullopt, {}});
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  ReadBackSlot& slot = s.read_backs[s.read_back_head];
  s.read_back_head = (s.read_back_head + 1) % kReadBackSlots;
  --s.read_backs_queued;
  auto read = s.read_slot(slot);
  slot.read = false;
  if (!read) return read;
  // The caller's buffer becomes the slot's for its next frame: no copy.
  std::swap(out, slot.bytes);
  return {};
}

vl::Result<void, RenderError> Compositor::read_queued() {
  State& s = *state_;
  if (s.read_backs_queued == 0 || s.reader) return {};
  detail::ContextScope scope(*s.gpu.context_);
  if (!scope.ok()) return vl::Err(context_lost());
  while (glGetError() != GL_NO_ERROR) {}
  for (std::size_t k = 0; k < s.read_backs_queued; ++k) {
    if (auto r = s.read_slot(s.queued_slot(k)); !r) return r;
  }
  return {};
}

std::size_t Compositor::read_backs_queued() const { return state_->read_backs_queued; }

vl::Result<void, RenderError> Compositor::convert_read_backs(ReadBackConversion convert) {
  State& s = *state_;
  // A queued frame's job already holds the conversion it was queued with.
  if (s.read_backs_queued > 0) return vl::Err(RenderError{"read-backs are queued", std::nullopt, {}});
  s.conversion = convert ? std::make_shared<const ReadBackConversion>(std::move(convert)) : nullptr;
  return {};
}
bool Compositor::transfers_apart() const { return state_->apart; }

namespace {
const GpuTexture kNoTexture;
}  // namespace

const GpuTexture& Compositor::target() const {
  const RenderTexture* t = state_->current_target();
  return t ? t->texture : kNoTexture;
}
std::optional<std::uint64_t> Compositor::held_id() const {
  if (state_->held == kNoTarget) return std::nullopt;
  return state_->held_id;
}
const GpuTexture& Compositor::held_texture() const {
  return state_->held == kNoTarget ? kNoTexture : state_->targets[state_->held].texture;
}
std::uint32_t Compositor::stride() const { return state_->stride; }
bool Compositor::reused_kept_layer() const { return state_->under_cover_reused; }

}  // namespace vl_render
