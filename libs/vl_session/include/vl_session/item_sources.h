#pragma once
// The items drawn over the recording (text clips, pictures and videos on tracks) and the
// caches the titles and overlays fill while drawing them. Kept in line with the project after
// every edit: what is gone is released, what is still used keeps its ffmpeg and texture.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vl_engine/timeline_segments.h"
#include "vl_project/media.h"
#include "vl_project/project.h"
#include "vl_project/tracks.h"
#include "vl_render/frame.h"
#include "vl_session/video_source.h"

namespace vl_session {

// Where each title and overlay of one frame was drawn, by clip id, in the frame's pixels (a
// title's box is its text without the padding). Sorted by id, which the preview's hit order
// follows.
using ItemBoxes = std::map<std::string, vl::Rect>;

// A title drawn into a texture, kept while what it looks like stays the same.
struct TextTexture {
  std::string key;
  vl_render::GpuTexture texture;
  vl::Rect visible;  // the part of it that is not fully transparent, as fractions of its size
  std::vector<vl::Rect> visible_rows{};  // its lines within that
};

// The other steps of a title's word entrance drawn while its look (its text, its style and the
// frame's size) stays: a playback that comes over the entrance again, or a scrub back and forth
// across it, takes them rather than rasterising each step anew. Dropped whole when the look
// changes, and the least recently drawn first past a few dozen steps.
struct TitleSteps {
  std::string look;
  std::vector<TextTexture> kept;  // least recently drawn first; none is the one in `texts`
  std::optional<double> drawn_ms;  // the time of the frame it was drawn for last
};

namespace tracks {
class TitleAhead;
}

struct ItemSources {
  std::vector<vl_project::Track> tracks;  // drawn over the recording, linked clips re-anchored
  std::unordered_map<std::string, vl_project::MediaItem> media;
  std::unordered_map<std::string, std::optional<vl_render::GpuTexture>> images;  // none: failed load
  std::unordered_map<std::string, source::VideoSource> videos;
  std::unordered_map<std::string, TextTexture> texts;  // the picture each title was drawn with last
  std::unordered_map<std::string, TitleSteps> title_steps;
  // Lays out the next step of a word entrance while the frame before is drawn; made with the
  // first entrance.
  std::shared_ptr<tracks::TitleAhead> title_ahead;
};

// A track is drawn over the recording when it holds text, or videos in the overlay role.
bool is_drawn_over_recording(const vl_project::Track& track);

// The items of the project's first scene; a project without scenes leaves `items` as it was.
void sync_items(ItemSources& items, const vl_project::Project& project,
                std::span<const vl_engine::TimelineSegment> segments);

}  // namespace vl_session
