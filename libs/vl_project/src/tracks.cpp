/*
 * Holds the basics that track edits build on: clip length, reading and writing a scene's track
 * list through kTrackList, telling layer tracks apart, and walking the clips of a group.
 */
#include "vl_project/tracks.h"

#include "vl_project/ids.h"
#include "vl_core/at_least.h"

#include <algorithm>
#include <array>

namespace vl_project {

// A span or speed that is not a number counts as its floor, so the length stays a number.
double Clip::output_length() const {
  // A reversed span, such as source 5000 to 3000, gives length 0 instead of a negative one.
  return vl::at_least(source_end_ms - source_start_ms, 0.0) / vl::playable_speed(speed);
}

}  // namespace vl_project

namespace vl_json {

// An empty optional marks the end of the array, apart from an error. The index advances even when
// the element fails to read.
vl::Result<std::optional<vl_project::Point>, Error> next_point_element(const Array& items, std::size_t& next) {
  if (next >= items.size()) return std::optional<vl_project::Point>();
  auto p = vl_project::read_point(items[next++]);
  if (!p) return vl::Err(std::move(p).error());
  return std::optional<vl_project::Point>(*p);
}

}  // namespace vl_json

namespace vl_project::tracks {
namespace {
using Tracks = std::vector<Track>;
}  // namespace

Tracks read_tracks(const Scene& scene) { return kTrackList.read(scene); }
// Unlike read_tracks, this can report a failure, so an editor can stop before writing a list back.
vl::Result<Tracks, vl_json::Error> read_tracks_for_edit(const Scene& scene) { return kTrackList.read_for_edit(scene); }
void write_tracks(Scene& scene, Tracks tracks) { kTrackList.write(scene, tracks); }

vl::Result<Tracks, vl_json::Error> tracks_from_value(vl_json::Value value) { return vl_json::read_value<Tracks>(value); }
vl::Result<Clip, vl_json::Error> read_clip(const vl_json::Object& entries) { return vl_json::read_record<Clip>(entries); }

// These are the tracks remove_clip deletes once they are empty.
bool is_layer_track(const Track& track) {
  return track.kind == ItemTrackKind::Text || (track.kind == ItemTrackKind::Video && track.role == "overlay");
}

Track new_overlay_track() {
  Track t;
  t.id = new_id();
  t.kind = ItemTrackKind::Video;
  t.role = "overlay";
  return t;
}

// Returns one member per call in track order, then clip order. Start with a fresh cursor and leave
// the tracks unchanged between calls, since it holds plain indexes.
std::optional<std::string> next_group_member(const std::vector<Track>& tracks, std::string_view group,
                                             GroupCursor& cursor) {
  // Moving to the next track must reset the clip index, or its first clips would be skipped.
  for (; cursor.track < tracks.size(); ++cursor.track, cursor.clip = 0) {
    const auto& clips = tracks[cursor.track].clips;
    while (cursor.clip < clips.size()) {
      // The index advances before the match is returned, so the next call resumes after this clip.
      const Clip& c = clips[cursor.clip++];
      const vl_json::Value* g = c.extra.get("vlGroup");
      if (g != nullptr && g->is_string() && g->as_string() == group) return c.id;
    }
  }
  return std::nullopt;
}

}  // namespace vl_project::tracks
