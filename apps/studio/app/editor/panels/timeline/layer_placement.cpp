/*
 * Turns the scene's layer tracks into rows of items with timeline times and ready labels.
 * `place_layers` asks for each clip where it plays over the segments, skips it if it has no place,
 * and moves the rest into their items. A row stays even when no item is left in it.
 */
#include "app/editor/panels/timeline/layer_placement.h"

#include "app/editor/panels/timeline/layer_drag.h"

#include <algorithm>

namespace vorelle::timeline {

// Every asterisk goes, paired or not: "2*3" becomes "23".
std::string text_label(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (const char c : text) {
    if (c == '*') continue;
    s.push_back(c == '\n' ? ' ' : c);
  }
  return s;
}

std::string media_label(const std::optional<std::string>& media_id, const std::vector<vl_project::MediaItem>& media) {
  if (!media_id) return "Media";
  const auto m = std::find_if(media.begin(), media.end(), [&](const auto& x) { return x.id == *media_id; });
  if (m == media.end()) return "Media";
  const std::size_t slash = m->path.rfind('/');
  std::string name = slash == std::string::npos ? m->path : m->path.substr(slash + 1);
  // Only the first dash cuts: "media/ab-my-clip.png" gives "my-clip.png", and a name without a
  // dash stays whole.
  if (const std::size_t dash = name.find('-'); dash != std::string::npos) name.erase(0, dash + 1);
  return name;
}

LayerPlacement place_layers(const vl_project::Scene& scene, std::span<const vl_engine::TimelineSegment> segments,
                            std::uint64_t generation) {
  LayerPlacement placement{generation, {}};
  const std::vector<vl_project::MediaItem> media = vl_project::tracks::read_media(scene);
  for (auto& track : layer_tracks(scene)) {
    PlacedLayerRow row{track.id, track.hidden, {}};
    for (auto& clip : track.clips) {
      const auto start = timeline_start(clip, segments);
      if (!start) continue;  // its moment of the recording is cut out
      PlacedLayerItem item;
      item.start_ms = *start;
      item.end_ms = *start + clip.output_length();
      item.text = clip.text.has_value();
      item.label = item.text ? text_label(clip.text->content) : media_label(clip.media, media);
      // Moved last, because the length, text and media are read from `clip` above.
      item.clip = std::move(clip);
      row.items.push_back(std::move(item));
    }
    placement.rows.push_back(std::move(row));
  }
  return placement;
}

}  // namespace vorelle::timeline
