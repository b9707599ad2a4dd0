/*
 * Brings the drawable items in line with the project: tracks and media are read anew, while the
 * videos, texts and title steps already made are kept for as long as something still uses them. It
 * depends on the current segments, because linked clips take their start from them.
 */
#include "vl_session/item_sources.h"

#include <unordered_set>

namespace vl_session {
namespace {

// A linked clip starts where its moment of the recording plays now; a moment that no segment
// plays leaves the stored start.
void re_anchor(vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments) {
  if (!clip.link) return;
  if (auto at = vl_engine::timeline::output_time_of(segments, clip.link->source_ms)) clip.output_start_ms = *at;
}

// Erasing yields the next iterator, so the loop must not advance after it as well.
template <class Map, class Keep>
void erase_unless(Map& map, const Keep& keep) {
  for (auto it = map.begin(); it != map.end();) {
    it = keep.count(it->first) ? std::next(it) : map.erase(it);
  }
}

}  // namespace

bool is_drawn_over_recording(const vl_project::Track& track) {
  using K = vl_project::ItemTrackKind;
  return track.kind == K::Text || (track.kind == K::Video && track.role == "overlay");
}

void sync_items(ItemSources& items, const vl_project::Project& project,
                std::span<const vl_engine::TimelineSegment> segments) {
  // A project without scenes leaves the items as they were.
  if (project.scenes.empty()) return;
  const vl_project::Scene& scene = project.scenes.front();
  std::vector<vl_project::Track> kept;
  for (auto& track : vl_project::tracks::read_tracks(scene)) {
    if (!is_drawn_over_recording(track)) continue;
    for (auto& clip : track.clips) re_anchor(clip, segments);
    kept.push_back(std::move(track));
  }
  items.tracks = std::move(kept);

  items.media.clear();
  // When an id occurs twice, the last item stays.
  for (auto& item : vl_project::tracks::read_media(scene)) items.media.insert_or_assign(item.id, std::move(item));

  // Ids come from the kept tracks only. Videos go by media id, so clips of the same media share
  // one source; texts and title steps go by clip id.
  std::unordered_set<std::string> media_ids, clip_ids;
  for (const auto& track : items.tracks) {
    for (const auto& clip : track.clips) {
      clip_ids.insert(clip.id);
      if (clip.media) media_ids.insert(*clip.media);
    }
  }
  erase_unless(items.videos, media_ids);  // each dropped source stops its ffmpeg
  erase_unless(items.texts, clip_ids);
  erase_unless(items.title_steps, clip_ids);
}

}  // namespace vl_session
