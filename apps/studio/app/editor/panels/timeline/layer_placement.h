#pragma once
// The layer lanes' rows as the project places them: the tracks of texts and of images and videos
// over the recording, each item with its place on the timeline and its label. Made once per
// session generation, so a frame does not read the tracks or make labels again.

#include "vl_engine/timeline_segments.h"
#include "vl_project/media.h"
#include "vl_project/tracks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::timeline {

// What the lanes show of one item, placed for one generation.
struct PlacedLayerItem {
  vl_project::Clip clip;  // as stored
  double start_ms = 0, end_ms = 0;  // on the timeline
  bool text = false;
  std::string label;
};

struct PlacedLayerRow {
  std::string track_id;
  bool hidden = false;
  std::vector<PlacedLayerItem> items;  // stored order; pinned items whose moment is cut out left out
};

struct LayerPlacement {
  std::uint64_t generation = 0;
  std::vector<PlacedLayerRow> rows;
};

// "Your *title* here" reads "Your title here"; lines are joined with a space.
std::string text_label(const std::string& text);
// The file name after the last "/", and of "prefix-rest" only the rest; "Media" without media.
std::string media_label(const std::optional<std::string>& media_id, const std::vector<vl_project::MediaItem>& media);

// The rows of the layer tracks, their items placed over the segments.
LayerPlacement place_layers(const vl_project::Scene& scene, std::span<const vl_engine::TimelineSegment> segments,
                            std::uint64_t generation);

}  // namespace vorelle::timeline
