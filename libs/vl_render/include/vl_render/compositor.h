#pragma once
// Draws a Frame with the composite shader into an offscreen target and reads it back.
//
// One compositor is used by one thread at a time; every call makes its context current.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vl_core/result.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"
#include "vl_render/read_back_conversion.h"
#include "vl_render/render_error.h"

namespace vl_render {

class Compositor {
 public:
  // Compiles the shader and makes the white texture and the identity lookup table.
  static vl::Result<Compositor, RenderError> create(const Gpu& gpu);

  Compositor(Compositor&&) noexcept;
  Compositor& operator=(Compositor&&) noexcept;
  ~Compositor();

  // Draws `frame` into a target "composite-target": the background, every layer in order and
  // the transition, each as one or more quads. Frames of any number of quads are drawn whole.
  // Returns once the commands are submitted. The target is the last frame's again unless that
  // one is queued for read-back or held, so drawing never waits for an earlier frame.
  vl::Result<void, RenderError> render(const Frame& frame);

  // The last rendered frame as RGBA bytes, premultiplied, rows top to bottom, packed;
  // "nothing rendered" before the first render.
  vl::Result<std::vector<std::uint8_t>, RenderError> read_pixels();
  // The same into `out` (resized to fit), so a caller reading every frame reuses one buffer.
  vl::Result<void, RenderError> read_pixels_into(std::vector<std::uint8_t>& out);

  // Read-back that overlaps the drawing of the next frames: queue_read_back() puts a fence
  // behind the last rendered frame, keeps its target from being drawn into and returns at once;
  // take_read_back() waits for the oldest queued frame and puts its bytes (as read_pixels gives
  // them) into `out`. Frames come out in the order they were queued. Queuing more than
  // kReadBackSlots, or taking from an empty queue, fails.
  static constexpr std::size_t kReadBackSlots = 3;
  vl::Result<void, RenderError> queue_read_back();
  vl::Result<void, RenderError> take_read_back(std::vector<std::uint8_t>& out);
  std::size_t read_backs_queued() const;
  // From here on each frame read back is handed to `convert` where it is read, and
  // take_read_back gives what that made; none hands the bytes over as they are. Fails while
  // read-backs are queued.
  vl::Result<void, RenderError> convert_read_backs(ReadBackConversion convert);
  // Frames queued for read-back are copied out by a thread of the compositor's own as soon as
  // they are drawn, so the caller goes on drawing the next ones meanwhile. Where that thread
  // cannot run, read_queued() waits for every queued frame and copies its bytes out on the
  // caller's thread, for take_read_back to hand over without waiting: a software rasteriser
  // lets a drawn frame be read only once all the work in flight is done, so a caller copies the
  // frames out here, before it submits the next one (with the thread, it returns at once).
  // Where no second context for the transfers could be made (transfers_apart() false), texture
  // writes wait for that work too, and a caller makes them only after this.
  vl::Result<void, RenderError> read_queued();
  // True when read-back and texture writes go through their own context, so writes overlap
  // the drawing of the frames before.
  bool transfers_apart() const;

  // The last frame's target, for a caller that shows it without reading it back (empty before
  // the first render). It keeps its picture until a later render draws into it.
  const GpuTexture& target() const;
  // The next frame is drawn beside the last one, not into its target, which the caller still
  // shows: for a frame drawn only to be held, which must not replace the picture on show.
  void keep_on_show();

  // The id of the frame kept for transitions and its picture; nothing before the first frame
  // with a hold id.
  std::optional<std::uint64_t> held_id() const;
  const GpuTexture& held_texture() const;
  // Whether the last frame copied what lies under its largest opaque picture (the background,
  // the screen's shadow) from the layer kept since an earlier frame drew the same, rather than
  // drawing it. The layer is kept where the CPU fills that picture (a software rasteriser's).
  bool reused_kept_layer() const;
  // Bytes from one quad's Params to the next in the uniform buffer.
  std::uint32_t stride() const;

 private:
  struct State;
  explicit Compositor(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vl_render
