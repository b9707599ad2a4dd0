/*
 * Derives everything that depends on the project's settings and maps timeline time to recording
 * time. rebuild must run after an edit to slices, layout, zooms or captions, because the frame
 * code reads the derived lists and never recomputes them. The time functions accept any `t`,
 * including NaN and times outside the timeline, and bring it into range first. reload_sources
 * swaps the recording underneath without touching the derived lists.
 */
#include "vl_session/edit_session.h"

#include <algorithm>
#include <cmath>

#include "recording_videos.h"
#include "vl_engine/camera/follow_path.h"
#include "vl_engine/keystrokes.h"
#include "vl_session/zoom_plans.h"

namespace vl_session {

std::vector<CanvasLayoutEntry> EditSession::canvas_layout(const vl_project::Config& config,
                                                          const RecordingSources& media) {
  return layout_canvas(config, media.width, media.height, media.bounds_moves);
}

vl_engine::camera::ZoomCamera EditSession::init_motion(const vl_project::Project& project, double screen_width,
                                                       double screen_height, const vl_engine::InputTrack& input,
                                                       const vl_engine::camera::CanvasLayout& canvas,
                                                       const std::vector<CanvasLayoutEntry>& entries) {
  namespace cam = vl_engine::camera;
  // The callback holds `input` by reference, so it must not be used after that track is gone. It
  // supplies the path along which a zoom follows the cursor.
  const FollowPathFn follow = [&input](double start, double end, const vl::Rect& crop, cam::Vec2 seen) {
    return cam::follow_path(input, start, end, {crop.x, crop.y}, {crop.width, crop.height}, seen);
  };
  const auto& cfg = project.config;
  return cam::ZoomCamera::make(zoom_plans(project.scenes.front().zooms, entries, screen_width, screen_height, follow),
                               cfg.animations.screen_movement_spring, canvas, cfg.zooms.start_animation_early);
}

void EditSession::rebuild() {
  // Segments and canvas entries come first, since the zoom camera, the media items and the
  // captions below are built from them.
  segments = vl_engine::timeline::build_segments(scene().slices);
  canvas_entries = canvas_layout(package.project.config, media);
  camera_layouts = resolve_layouts(package.project.config.default_layout, scene().layouts);
  zoom_camera = init_motion(package.project, media.width, media.height, input, canvas(), canvas_entries);
  for (auto& spring : camera_rect) spring.take_settings(package.project.config.animations.screen_movement_spring);
  // With the live flags cleared and previous_time forgotten, the next frame snaps to the new
  // layout instead of gliding from the old one.
  camera_rect_live = false;
  for (auto& spring : screen_window) spring.take_settings(package.project.config.animations.screen_movement_spring);
  screen_window_live = false;
  previous_time.reset();
  sync_items(media_items, package.project, segments);
  captions = captions::transcript_for_microphone(package, media.start_ms, segments);
  shortcuts = shortcuts::ShortcutsState{
      vl_engine::keystrokes(input.key_presses, package.project.config.captions.show_shortcuts_with_single_letters),
      std::nullopt, {}};
  // Changes the hold ids, so a picture held from before the edit is not blended into a transition.
  ++generation;
}

vl::Result<void, SessionError> EditSession::reload_sources(const std::filesystem::path& new_dir) {
  package.folder = new_dir;
  auto fresh = source::open_video(package);
  if (!fresh) return vl::Err(std::move(fresh.error()));
  auto videos = source::create_videos(gpu, *fresh);
  if (!videos) return vl::Err(std::move(videos.error()));
  // Replaced only after the new decoders exist. A failure above keeps the old media and videos,
  // although package.folder already names the new folder.
  media = std::move(*fresh);
  screen = std::move(videos->screen);  // the old source's ffmpeg stops here
  camera = std::move(videos->camera);
  previous_time.reset();
  return {};
}

// For a segment that starts at 1000 on the timeline and at 2000 in the recording with time scale
// 0.5, t = 1500 gives 2000 + 500 / 0.5 = 3000. A title card stays on its source start.
double EditSession::source_time_at(double t) const {
  if (segments.empty()) return 0;
  const double end = std::max(segments.back().output_end_ms, 0.0);
  const double d = std::max(0.0, std::min(t < 0 || std::isnan(t) ? 0.0 : t, end));
  const auto& seg = segments[vl_engine::timeline::segment_index_at(segments, d)];
  double s = seg.is_title_card ? seg.source_start_ms
                               : seg.source_start_ms +
                                     (std::clamp(d, seg.output_start_ms, seg.output_end_ms) - seg.output_start_ms) /
                                         seg.time_scale;
  // Stops one frame short of the segment's end, so the end of a slice does not show the first
  // picture past the cut: an end of 5000 at 60 fps gives about 4983.3.
  const double last = seg.source_end_ms - 1000 / std::max(media.fps, 1.0);
  if (!std::isnan(last)) s = std::min(s, last);
  // Applied last, so the start wins when a segment is shorter than one frame. The negated test
  // also replaces a NaN result.
  if (!std::isnan(seg.source_start_ms) && !(s > seg.source_start_ms)) s = seg.source_start_ms;
  return s;
}

std::uint32_t EditSession::preview_width_at(double t, std::uint32_t height) const {
  return preview_width_for(media.width, media.height, bounds_at(media.bounds_moves, source_time_at(t)), height);
}

// Gives the pixel size of the cropped recording at that time: half of a 1921 pixel width is 960.5,
// which rounds to 961. canvas_entries must not be empty.
std::pair<std::uint32_t, std::uint32_t> EditSession::size_at_source(double source_ms) const {
  const auto& e = canvas_entries[entry_index_at(canvas_entries, source_ms)];
  const auto side = [](double pixels) {
    const double r = std::round(pixels);  // halves away from zero
    // Sides are at least 2 pixels, and the negated test sends NaN here too.
    if (!(r >= 2)) return 2u;
    // Converting a double beyond the 32-bit range is undefined, so the value is capped first.
    return static_cast<std::uint32_t>(std::min(r, 4294967295.0));
  };
  return {side(media.width * e.crop01.width), side(media.height * e.crop01.height)};
}

std::pair<std::uint32_t, std::uint32_t> EditSession::source_size_at(double t) const {
  return size_at_source(source_time_at(t));
}

std::pair<std::uint32_t, std::uint32_t> EditSession::frame_size_at(double t) const {
  const double end = std::max(vl_engine::timeline::timeline_end(segments), 0.0);
  const double held = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, end);
  // Unlike source_size_at, this takes the located time without the last-frame limit, and uses
  // recording time 0 where nothing is located.
  return size_at_source(vl_engine::timeline::locate(segments, held).value_or(0.0));
}

}  // namespace vl_session
