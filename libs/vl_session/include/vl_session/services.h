#pragma once
// The services the session and its frame builder call that live beside them: the assets
// catalogue, camera layouts and their geometry, face tracking, cursor sets, the zoom camera and
// the layer builders of the cursor, titles and overlays, captions and keystroke badges. Each
// enters through an interface so the session can be built and tested with any of them; the
// stand-ins of `standin_services()` are the least that keeps a frame drawable.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vl_project/config.h"
#include "vl_project/project.h"
#include "vl_project/scene.h"
#include "vl_render/frame.h"
#include "vl_engine/timeline_segments.h"
#include "vl_session/canvas_layout.h"

namespace vl_session {

struct EditSession;

// The assets folders in search order.
class AssetCatalog {
 public:
  virtual ~AssetCatalog() = default;
  // The file of an asset path such as "backgrounds/macOS/x.jpg" in the first folder holding it.
  virtual std::optional<std::filesystem::path> resolve(std::string_view relative) const = 0;
  virtual std::optional<std::filesystem::path> background_audio_path(std::string_view name) const = 0;
  virtual std::optional<std::filesystem::path> lut_path(std::string_view name) const = 0;
  // The folders themselves, in search order (pictures named by the project must lie inside one).
  virtual std::vector<std::filesystem::path> folders() const = 0;
};

// Where the camera goes in a layout.
struct CameraPlacement {
  struct None {};
  struct Floating {
    double size_ratio = 0.5, padding_ratio = 0.5, aspect = 1, zoomed_scale = 0.8, x = 1, y = 1;
  };
  struct Fixed {
    vl_project::Rect rect;  // canvas units
  };
  std::variant<None, Floating, Fixed> kind = None{};
};

struct LayoutGeometry {
  CameraPlacement camera;
  vl_project::Rect canvas;
  vl_project::Rect box;
  vl_project::Rect screen;
  double content_aspect = 16.0 / 9.0;
  bool screen_shown = true;
};

class CameraLayouts {
 public:
  virtual ~CameraLayouts() = default;
  virtual vl_project::LayoutConfig layout_at(const vl_project::LayoutConfig& fallback,
                                             const std::vector<vl_project::Layout>& layouts, double source_ms) const = 0;
  virtual LayoutGeometry geometry(const vl_project::LayoutConfig& layout, const ScreenPlacement& placement,
                                  double camera_aspect) const = 0;
};

// The camera's face tracking: detections from CPU frames, and the part of the picture to show.
class FaceTracker {
 public:
  virtual ~FaceTracker() = default;
  virtual void detect(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                      double frame_ms, double source_ms) = 0;
  virtual vl_project::Rect window(double source_ms, double dt, bool reset, const vl_project::Rect& crop,
                                  double box_aspect, double picture_aspect, double zoom) = 0;
};

// The zoom camera the frame builder steps: the screen rectangle on the canvas at a source time.
class ZoomCamera {
 public:
  virtual ~ZoomCamera() = default;
  virtual void set_base(const LayoutGeometry& geometry) = 0;
  // Puts the springs at rest on the target (a reset).
  virtual void snap(double source_ms, vl_project::Point cursor01) = 0;
  virtual vl_project::Rect update(double source_ms, vl_project::Point cursor01, double dt) = 0;
};

// Four spring-smoothed values of a rectangle (the camera's place on the canvas).
class RectSpring {
 public:
  virtual ~RectSpring() = default;
  virtual void configure(const vl_project::Spring& settings) = 0;
  virtual void snap(const vl_project::Rect& target) = 0;
  virtual vl_project::Rect step(const vl_project::Rect& target, double dt) = 0;
};

// The entrance transition in progress at a timeline time.
struct TransitionAt {
  std::string kind;
  std::size_t slice_index = 0;
  float progress = 0;
};
using TransitionLookup = std::optional<TransitionAt> (*)(const std::vector<vl_project::Slice>&,
                                                         std::span<const vl_engine::TimelineSegment>, double);

// What a builder step receives of the frame in progress.
struct FrameContext {
  double timeline_ms = 0;
  double source_ms = 0;
  double dt = 0;
  bool reset = false;
  std::uint32_t width = 0, height = 0;
};

// A clip drawn at the frame's time, as far as the screen's backdrop effects need it.
struct ActiveClip {
  double backdrop_blur = 0;
  double backdrop_dim = 0;
  double opacity = 1;
};

// The layers other parts of the compositor contribute. The stand-ins add nothing.
class LayerBuilders {
 public:
  virtual ~LayerBuilders() = default;
  // The cursor's fraction of the crop (for the zoom camera), or nothing when unknown.
  virtual std::optional<vl_project::Point> cursor_fraction(EditSession&, const FrameContext&) { return std::nullopt; }
  virtual void click_effects(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual void cursor(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual std::vector<ActiveClip> active_clips(EditSession&, double /*timeline_ms*/) { return {}; }
  virtual void titles_and_overlays(EditSession&, const FrameContext&, const std::vector<ActiveClip>&,
                                   std::vector<vl_render::Layer>&) {}
  virtual void captions(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
  virtual void keystrokes(EditSession&, const FrameContext&, std::vector<vl_render::Layer>&) {}
};

struct SessionServices {
  std::shared_ptr<const AssetCatalog> assets;
  std::shared_ptr<const CameraLayouts> layouts;
  std::shared_ptr<LayerBuilders> layers;
  // Made at open; the zoom camera again at every rebuild.
  std::unique_ptr<FaceTracker> (*make_face_tracker)() = nullptr;
  std::unique_ptr<ZoomCamera> (*make_zoom_camera)(const vl_project::Project&, const CanvasLayout&) = nullptr;
  std::unique_ptr<RectSpring> (*make_rect_spring)() = nullptr;
  TransitionLookup transition_at = nullptr;
};

// Assets from VL_ASSETS, the assets beside the program and the source tree's; the project's
// default layout whatever the ranges say, with the overlay bubble, the full-canvas camera and
// the screen alone as geometry; no face tracking (the crop is shown); a zoom camera that keeps
// the screen where the layout puts it; a camera rectangle that moves at once; no transitions;
// no layers of its own.
SessionServices standin_services();

}  // namespace vl_session
