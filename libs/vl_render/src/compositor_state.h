#pragma once
// What the compositor keeps between frames, shared by the files that each hold one of its
// concerns: its programs (compositor_pipelines.cpp), its targets and read-back
// (compositor_targets.cpp, compositor_read_back.cpp), what it writes on the CPU
// (compositor_pictures.cpp, compositor_layers.cpp) and the frame's draw (frame_draw.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "band_workers.h"
#include "blur_passes.h"
#include "composite_shader.h"
#include "frame_reader.h"
#include "gl.h"
#include "gl_objects.h"
#include "opaque_cover.h"
#include "picture_fill.h"
#include "quads.h"
#include "vl_render/compositor.h"
#include "vl_render/params.h"

namespace vl_render {

namespace detail {

inline RenderError context_lost() {
  return RenderError{"the GPU context could not be made current", std::nullopt, {}};
}

// A framebuffer whose one colour attachment is `texture`.
inline GLuint framebuffer_for(const GpuTexture& texture) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gl_name(), 0);
  return fbo;
}

}  // namespace detail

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

inline constexpr std::size_t kNoTarget = std::size_t(-1);
// Above this many quads a frame is unusual (the usual frame has a few dozen); it is still
// drawn whole, and logged.
inline constexpr std::size_t kLargeFrameQuads = 256;

// The programs besides the composite shader's variants: each draws a part of a quad that
// needs none of that shader's work (a picture where it is opaque, a title where it is covered).
enum class CheapProgram : std::size_t { OpaquePicture, PremultipliedInside, Count };

struct Compositor::State {
  Gpu gpu;
  // Compiled on first use; 0 until then.
  std::array<GLuint, kShaderVariants> programs{};
  std::array<GLuint, std::size_t(CheapProgram::Count)> cheap_programs{};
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
  std::size_t kept_on_show = kNoTarget;  // not drawn into by the next frame (keep_on_show)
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

  explicit State(Gpu g);
  ~State();

  // Pipelines (compositor_pipelines.cpp).
  // The vertex array, uniform buffer and sampler every quad is drawn with, and the two most
  // common programs, so a broken shader fails at once rather than mid-export.
  vl::Result<void, RenderError> make_pipelines();
  void release_pipelines();
  vl::Result<GLuint, RenderError> program_for(const Params& p);
  vl::Result<GLuint, RenderError> cheap_program(CheapProgram which);
  void upload_uniforms(const std::vector<QuadDraw>& quads);

  // Targets (compositor_targets.cpp).
  bool busy(std::size_t i) const;
  vl::Result<std::size_t, RenderError> next_target(std::uint32_t w, std::uint32_t h);
  vl::Result<GpuTexture, RenderError> new_target_texture(std::uint32_t w, std::uint32_t h);
  const RenderTexture* current_target() const { return current == kNoTarget ? nullptr : &targets[current]; }
  void delete_stale_transfer_fbos();
  void wait_for_writes(const std::vector<QuadDraw>& quads);
  void mark_drawn(const std::vector<QuadDraw>& quads);

  // Read-back (compositor_read_back.cpp).
  ReadBackSlot& queued_slot(std::size_t k) { return read_backs[(read_back_head + k) % kReadBackSlots]; }
  bool copied(const ReadBackSlot& slot) const { return slot.read || (reader && reader->done(slot.ticket)); }
  vl::Result<void, RenderError> read_slot(ReadBackSlot& slot);

  // Pictures written on the CPU (compositor_pictures.cpp).
  static std::optional<TargetRows> idle_rows(const RenderTexture& target);
  static std::optional<PictureRows> rows_on_host(const GpuTexture& texture);
  static bool fills_cover(const QuadDraw& q);
  bool start_cover_fill(const QuadDraw& q, const PixelBox& box, const PixelBox& hidden, TargetRows into);
  void make_read_pictures(const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h);
  void make_for(const QuadDraw& q);
  void make_whole(const detail::TextureObject& picture);
  static void make_texels(const detail::TextureObject& picture, const PixelBox& texels);

  // What lies under the cover, written on the CPU (compositor_layers.cpp).
  bool fill_background_on_cpu(const QuadDraw& q, const BoxesAround& boxes, std::uint32_t w, std::uint32_t h,
                              TargetRows into);
  static std::vector<std::uint8_t> key_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                   const BoxesAround& around, std::uint32_t w, std::uint32_t h);
  vl::Result<bool, RenderError> fill_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                 const BoxesAround& around, std::uint32_t w, std::uint32_t h,
                                                 const RenderTexture& target, TargetRows into);
  vl::Result<bool, RenderError> make_under_cover(const std::vector<QuadDraw>& quads, const OpaqueCover& cover,
                                                 std::uint32_t w, std::uint32_t h);

  // The frame's draw (frame_draw.cpp).
  struct FrameDraw;
  // Draws `quads` into `into`; with `stop`, only those before it (what lies under the cover,
  // for the kept layer), around the cover as a frame draws them.
  vl::Result<void, RenderError> draw(const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h,
                                     RenderTexture& into, std::optional<std::size_t> stop = std::nullopt);
};

}  // namespace vl_render
