/*
 * Provides session services with simple behaviour: assets found in folders on disk, layouts picked
 * from timed entries, a zoom camera that holds still and a rectangle spring that arrives at once.
 * standin_services bundles them into one SessionServices. The catalog, layouts and layer builders
 * are single shared objects, while cameras and rectangle springs come from factories, so each
 * caller gets its own.
 */
#include <cstdlib>
#include <system_error>

#include "vl_session/services.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreadable path count as false instead of throwing;
// is_file does the same.
bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A relative asset name of plain parts, so no name reaches outside its folder.
bool is_plain_relative(std::string_view name) {
  const fs::path p{std::string(name)};
  if (name.empty() || p.is_absolute()) return false;
  // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
  for (const auto& part : p) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// The order of folders_ is the order of precedence: resolve returns the first folder's file that
// exists, so an earlier folder can override single assets of a later one.
class FolderCatalog final : public AssetCatalog {
 public:
  // Folders are probed once, here, and one created later is not picked up. For an executable at
  // /opt/app/bin/x the candidates after VL_ASSETS are /opt/app/Resources/assets and
  // /opt/app/bin/assets, then the source assets.
  FolderCatalog() {
    if (const char* env = std::getenv("VL_ASSETS"); env && *env) add(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      add(exe.parent_path().parent_path() / "Resources" / "assets");
      add(exe.parent_path() / "assets");
    }
    add(VL_SESSION_SOURCE_ASSETS);
  }
  std::optional<fs::path> resolve(std::string_view relative) const override {
    if (!is_plain_relative(relative)) return std::nullopt;
    for (const auto& f : folders_) {
      if (fs::path p = f / std::string(relative); is_file(p)) return p;
    }
    return std::nullopt;
  }
  std::optional<fs::path> background_audio_path(std::string_view name) const override {
    return resolve("background-audio/" + std::string(name));
  }
  std::optional<fs::path> lut_path(std::string_view name) const override {
    // Tries the name as given first, so both "warm.cube" and "warm" find luts/warm.cube.
    if (auto p = resolve("luts/" + std::string(name))) return p;
    return resolve("luts/" + std::string(name) + ".cube");
  }
  std::vector<fs::path> folders() const override { return folders_; }

 private:
  void add(const fs::path& p) {
    if (is_dir(p)) folders_.push_back(p);
  }
  std::vector<fs::path> folders_;
};

class DefaultLayouts final : public CameraLayouts {
 public:
  vl_project::LayoutConfig layout_at(const vl_project::LayoutConfig& fallback,
                                     const std::vector<vl_project::Layout>& layouts, double s) const override {
    vl_project::LayoutConfig out = fallback;
    // Walks backwards so that the later entry in the list wins where two overlap: with [0, 1000)
    // and [500, 2000), s = 700 takes the second. The end is exclusive, and only the type is taken
    // from the entry; the camera overlay stays that of the fallback.
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it) {
      if (!it->is_disabled && it->source_start_ms <= s && s < it->source_end_ms) {
        out.type = it->type;
        break;
      }
    }
    return out;
  }
  LayoutGeometry geometry(const vl_project::LayoutConfig& layout, const ScreenPlacement& p,
                          double /*camera_aspect*/) const override {
    LayoutGeometry g;
    g.canvas = p.canvas;
    g.box = {p.padding.x, p.padding.y, p.box_size.x, p.box_size.y};
    g.screen = p.screen_rect;
    g.content_aspect = p.content_aspect;
    // Returns with the camera placement at its default. Any type other than this one and
    // "fullscreen-camera" gets the floating camera below.
    if (layout.type == "screen-only") return g;
    if (layout.type == "fullscreen-camera") {
      g.camera.kind = CameraPlacement::Fixed{p.canvas};
      g.screen_shown = false;
      return g;
    }
    const auto& o = layout.camera_overlay;
    // An aspect ratio of zero or less becomes 1, and the position is held to 0..1.
    g.camera.kind = CameraPlacement::Floating{o.overlay_camera_size_ratio01, o.overlay_camera_padding_ratio01,
                                              o.overlay_camera_aspect_ratio > 0 ? o.overlay_camera_aspect_ratio : 1,
                                              o.overlay_zoomed_camera_scale,
                                              std::clamp(o.overlay_camera_position01.x, 0.0, 1.0),
                                              std::clamp(o.overlay_camera_position01.y, 0.0, 1.0)};
    return g;
  }
};

// Gives back the screen rectangle of the last set_base whatever the time or focus point, so
// set_base has to come before the first useful update.
class StillZoomCamera final : public ZoomCamera {
 public:
  void set_base(const LayoutGeometry& g) override { base_ = g.screen; }
  void snap(double, vl_project::Point) override {}
  vl_project::Rect update(double, vl_project::Point, double) override { return base_; }

 private:
  vl_project::Rect base_;
};

// Each step returns its target, so there is no motion to configure or snap.
class SnappingRect final : public RectSpring {
 public:
  void configure(const vl_project::Spring&) override {}
  void snap(const vl_project::Rect&) override {}
  vl_project::Rect step(const vl_project::Rect& target, double) override { return target; }
};

}  // namespace

SessionServices standin_services() {
  SessionServices s;
  s.assets = std::make_shared<FolderCatalog>();
  s.layouts = std::make_shared<DefaultLayouts>();
  s.layers = std::make_shared<LayerBuilders>();
  s.make_zoom_camera = [](const vl_project::Project&, const CanvasLayout&) -> std::unique_ptr<ZoomCamera> {
    return std::make_unique<StillZoomCamera>();
  };
  s.make_rect_spring = []() -> std::unique_ptr<RectSpring> { return std::make_unique<SnappingRect>(); };
  return s;
}

}  // namespace vl_session
