#include <algorithm>
#include <cmath>

#include "vl_session/edit_session.h"

namespace vl_session {

CanvasLayout EditSession::canvas_layout(const vl_project::Config& config, const RecordingSources& media) {
  return layout_canvas(config, media.width, media.height, media.bounds_moves);
}

void EditSession::rebuild() {
  segments = vl_engine::timeline::build_segments(scene().slices);
  canvas = canvas_layout(package.project.config, media);
  if (services.make_zoom_camera) zoom_camera = services.make_zoom_camera(package.project, canvas);
  if (camera_rect) camera_rect->configure(package.project.config.animations.screen_movement_spring);
  camera_rect_live = false;
  previous_time.reset();
  sync_items(media_items, package.project, segments);
  ++generation;
}

vl::Result<void, SessionError> EditSession::reload_sources(const std::filesystem::path& new_dir) {
  package.dir = new_dir;
  auto fresh = source::open_video(package);
  if (!fresh) return vl::Err(std::move(fresh.error()));
  auto made_screen = source::VideoSource::create(gpu, fresh->display_path, "screen");
  if (!made_screen) return vl::Err(std::move(made_screen.error()));
  std::optional<source::VideoSource> made_camera;
  if (!fresh->camera_files.empty()) {
    auto c = source::VideoSource::create(gpu, fresh->camera_files.front(), "camera");
    if (!c) return vl::Err(std::move(c.error()));
    made_camera = std::move(*c);
  }
  media = std::move(*fresh);
  screen = std::move(*made_screen);  // the old source's ffmpeg stops here
  camera = std::move(made_camera);
  previous_time.reset();
  return {};
}

double EditSession::source_time_at(double t) const {
  if (segments.empty()) return 0;
  const double end = std::max(segments.back().output_end_ms, 0.0);
  const double d = std::max(0.0, std::min(t < 0 || std::isnan(t) ? 0.0 : t, end));
  const auto& seg = segments[vl_engine::timeline::segment_index_at(segments, d)];
  double s = seg.is_title_card ? seg.source_start_ms
                               : seg.source_start_ms +
                                     (std::clamp(d, seg.output_start_ms, seg.output_end_ms) - seg.output_start_ms) /
                                         seg.time_scale;
  const double last = seg.source_end_ms - 1000 / std::max(media.fps, 1.0);
  if (!std::isnan(last)) s = std::min(s, last);
  if (!std::isnan(seg.source_start_ms) && !(s > seg.source_start_ms)) s = seg.source_start_ms;
  return s;
}

std::uint32_t EditSession::preview_width_at(double t, std::uint32_t height) const {
  return preview_width_for(media.width, media.height, bounds_at(media.bounds_moves, source_time_at(t)), height);
}

std::pair<std::uint32_t, std::uint32_t> EditSession::source_size_at(double t) const {
  const auto& p = canvas.placements[placement_index_at(canvas.placements, source_time_at(t))];
  const auto side = [](double pixels) {
    const double r = std::round(pixels);  // halves away from zero
    if (!(r >= 2)) return 2u;
    return static_cast<std::uint32_t>(std::min(r, 4294967295.0));
  };
  return {side(media.width * p.source_rect.width), side(media.height * p.source_rect.height)};
}

}  // namespace vl_session
