/*
 * Chooses the title and overlay clips that show at a time and turns them into layers. active_clips
 * settles each clip's start and look; item_layers then hands the clips, in that order, to the
 * title or overlay drawing.
 */
#include "vl_session/item_layers.h"

#include "item_drawing.h"

namespace vl_session::tracks {

std::vector<ActiveClip> active_clips(std::span<const vl_project::Track> tracks,
                                     std::span<const vl_engine::TimelineSegment> segments, double t) {
  std::vector<ActiveClip> out;
  // Tracks are read from last to first, so clips of the first track end up last in the list and
  // their layers are appended last.
  for (auto track = tracks.rbegin(); track != tracks.rend(); ++track) {
    if (track->hidden) continue;
    for (const auto& clip : track->clips) {
      // A pinned clip starts where its moment of the recording plays.
      const std::optional<double> start =
          clip.link ? vl_engine::timeline::output_time_of(segments, clip.link->source_ms) : clip.output_start_ms;
      if (!start) continue;
      const auto look = vl_engine::tracks::clip_look_at(clip, *start, t);
      if (look.mode == vl_engine::tracks::kLookHidden) continue;
      out.push_back({clip, *start, look});
    }
  }
  return out;
}

// Scales about the centre, then shifts by a fraction of the frame. With x 100, width 200 and scale
// 0.5, x becomes 150; an offset of 0.1 on a frame 1000 wide makes it 250.
vl::Rect animate(const vl::Rect& r, const vl_engine::tracks::ClipLook& look,
                             std::uint32_t width, std::uint32_t height) {
  const double w = look.scale * r.width, h = look.scale * r.height;
  return {double(look.offset_x) * width + r.x + r.width / 2 - w / 2,
          double(look.offset_y) * height + r.y + r.height / 2 - h / 2, w, h};
}

ItemBoxes item_layers(ItemSources& items, const ItemFrame& frame, const std::vector<ActiveClip>& clips,
                      std::vector<vl_render::Layer>& layers) {
  ItemBoxes boxes;
  for (const ActiveClip& clip : clips) {
    // Text takes precedence when a clip has both text and media.
    if (clip.clip.text) {
      draw_title(items, frame, clip, layers, boxes);
    } else if (clip.clip.media && !items.media.empty()) {
      draw_overlay(items, frame, clip, layers, boxes);
    }
  }
  return boxes;
}

}  // namespace vl_session::tracks
