/*
 * Builds scenes, layouts, masks, zooms and clips with their starting values. Nothing here is added
 * to a project: the caller places the returned item and sees to order and overlaps. Every item
 * gets a new id, except the bare text style, which has none set. Members not assigned keep the
 * defaults of their type.
 */
#include "vl_project/new_items.h"

#include "vl_project/ids.h"

#include <cmath>

namespace vl_project {
namespace {

constexpr double kMinClipMs = 200;

// At least the floor; a length that is not a number gives the floor.
double at_least_floor(double length_ms) { return length_ms > kMinClipMs ? length_ms : kMinClipMs; }

}  // namespace

Scene new_scene(std::string name, std::uint32_t index) {
  Scene s;
  s.type = "recording";
  s.id = new_id();
  s.name = std::move(name);
  s.index = index;
  return s;
}

Layout new_camera_layout(std::string type, double source_start_ms, double source_end_ms) {
  Layout l;
  l.id = new_id();
  l.source_start_ms = source_start_ms;
  l.source_end_ms = source_end_ms;
  l.version = 2;
  l.type = std::move(type);
  // x = 1, y = 1 is the bottom right corner, the same place the migration falls back to.
  l.camera_overlay.insert("overlayCameraPosition01",
                          vl_json::Value(vl_json::Object{{"x", vl_json::Value(1u)}, {"y", vl_json::Value(1u)}}));
  l.cutout_camera.insert("cutoutCameraPositionX01", vl_json::Value(1u));
  return l;
}

Mask new_mask(std::string type, double source_start_ms, double source_end_ms, std::vector<Rect> bounds) {
  Mask m;
  m.id = new_id();
  m.source_start_ms = source_start_ms;
  m.source_end_ms = source_end_ms;
  m.type = std::move(type);
  m.bounds = std::move(bounds);
  return m;
}

Zoom new_follow_click_zoom(double source_start_ms, double source_end_ms, double zoom) {
  Zoom z;
  z.id = new_id();
  z.zoom = zoom;
  z.type = ZoomType::FollowClickGroups;
  // Both ends are cut to whole milliseconds: 1200.7 becomes 1200.
  z.source_start_ms = std::floor(source_start_ms);
  z.source_end_ms = std::floor(source_end_ms);
  return z;
}

Zoom new_manual_zoom(double source_start_ms, double source_end_ms, double zoom, Point target) {
  // Built on the follow-click zoom to share its id and rounding; only the type and the target
  // differ.
  Zoom z = new_follow_click_zoom(source_start_ms, source_end_ms, zoom);
  z.type = ZoomType::Manual;
  z.manual_target_point = target;
  return z;
}

}  // namespace vl_project

namespace vl_project::tracks {

TextStyle new_title_content(std::string content) {
  TextStyle style;
  style.content = std::move(content);
  style.subtitle_color = default_subtitle_color();
  style.align = default_align();
  return style;
}

Clip new_title_clip(double output_start_ms, double length_ms, std::string content) {
  Clip c;
  c.id = new_id();
  c.output_start_ms = output_start_ms;
  // source_start_ms stays at its default, so the source end carries the clip's length.
  c.source_end_ms = at_least_floor(length_ms);
  c.text = new_title_content(std::move(content));
  c.anim_in = ClipAnim{"words", 450};
  c.anim_out = ClipAnim{"blur", 450};
  return c;
}

Clip new_media_clip(const MediaItem& item, double output_start_ms, double length_ms) {
  double length = length_ms;
  // Only a video is limited to its own duration, since it has no frames beyond it: 8000 asked of a
  // 5000 ms video gives 5000. An unknown or NaN duration sets no limit.
  if (item.kind == MediaKind::Video && item.duration_ms && !std::isnan(*item.duration_ms))
    length = std::min(length, *item.duration_ms);
  Clip c;
  c.id = new_id();
  c.media = item.id;
  c.output_start_ms = output_start_ms;
  // The floor is applied after the limit, so a 100 ms video still gets a clip of 200 ms.
  c.source_end_ms = at_least_floor(length);
  // New clips start at volume 0, videos with sound included.
  c.volume = 0.0;
  c.placement = "center";
  c.anim_in = ClipAnim{"fade", 450};
  c.anim_out = ClipAnim{"fade", 450};
  c.corner_ratio = 0.03;
  c.shadow = 0.5;
  return c;
}

}  // namespace vl_project::tracks
