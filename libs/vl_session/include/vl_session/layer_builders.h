#pragma once
// The layers that other steps of the compositor contribute to a recorded frame: the cursor and
// its click effects, titles and overlays, captions and keystroke badges. The frame builder calls
// them in drawing order; the base class adds nothing, so a session draws the recording, its
// masks, backdrops and camera without them.

#include <cstdint>
#include <optional>
#include <vector>

#include "vl_project/value_records.h"
#include "vl_render/frame.h"

namespace vl_session {

struct EditSession;

// What a builder step receives of the frame in progress.
struct FrameContext {
  double timeline_ms = 0;
  double source_ms = 0;
  double dt = 0;       // ms the springs advance
  bool reset = false;  // every smoothed value snaps to its target
  std::uint32_t width = 0, height = 0;
};

// A clip drawn at the frame's time, as far as the screen's backdrop effects need it.
struct ActiveClip {
  double backdrop_blur = 0;
  double backdrop_dim = 0;
  double opacity = 1;
};

class LayerBuilders {
 public:
  virtual ~LayerBuilders() = default;
  // The cursor's position as fractions of the crop, which the zoom camera follows; nothing
  // when unknown.
  virtual std::optional<vl_project::Point> cursor_fraction(EditSession&, const FrameContext&) { return std::nullopt; }
  virtual void click_effects(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual void cursor(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual std::vector<ActiveClip> active_clips(EditSession&, double /*timeline_ms*/) { return {}; }
  virtual void titles_and_overlays(EditSession&, const FrameContext&, const std::vector<ActiveClip>&,
                                   std::vector<vl_render::Layer>&) {}
  virtual void captions(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual void keystrokes(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
};

}  // namespace vl_session
