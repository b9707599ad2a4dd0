/*
 * Edits the clips on a scene's tracks in memory: adding, removing, splitting, grouping and finding
 * them by id. Callers own the track list and save it themselves. Clips of one track stay ordered
 * by output start, and overlay clips are placed so that they do not overlap. Group membership is
 * text in a clip's extra object: vlGroup is the current group, vlWasGroup the one it left, which
 * lets regroup bring it back.
 */
#include "vl_project/track_edits.h"

#include "vl_core/total_order.h"
#include "vl_core/unicode.h"
#include "vl_project/ids.h"

#include <algorithm>

namespace vl_project::tracks {
namespace {

// A split must leave more than this much output time on both sides, so a clip of 400 ms or less
// cannot be split.
constexpr double kSplitEdgeMs = 200;

// Half-open test: a clip that ends at 1000 does not overlap one that starts at 1000, so they can
// share a track.
bool overlaps(const Clip& a, double start, double end) { return a.output_start_ms < end && start < a.output_end_ms(); }

bool fits_kind(const Track& track, bool text_clip) {
  return text_clip ? track.kind == ItemTrackKind::Text
                   : track.kind == ItemTrackKind::Video && track.role == "overlay";
}

Track new_text_track() {
  Track t;
  t.id = new_id();
  t.kind = ItemTrackKind::Text;
  return t;
}

template <class F>
bool for_each_clip(std::vector<Track>& tracks, F&& f) {
  bool changed = false;
  for (Track& t : tracks)
    for (Clip& c : t.clips) changed = f(c) || changed;
  return changed;
}

}  // namespace

// The view points into the clip's extra object and lasts only while that entry stays. Empty text
// counts as no group.
std::optional<std::string_view> group_text(const Clip& c, std::string_view key) {
  const vl_json::Value* v = c.extra.get(key);
  if (v == nullptr || !v->is_string() || v->as_string().empty()) return std::nullopt;
  return v->as_string();
}

const Clip* find_clip(const std::vector<Track>& tracks, std::string_view clip_id) {
  for (const Track& t : tracks)
    for (const Clip& c : t.clips)
      if (c.id == clip_id) return &c;
  return nullptr;
}

Clip* find_clip(std::vector<Track>& tracks, std::string_view clip_id) {
  // Casting const away is allowed because the tracks came in as non-const; it saves a second copy
  // of the search. The pointer is invalid once clips or tracks are added or removed.
  return const_cast<Clip*>(find_clip(std::as_const(tracks), clip_id));
}

bool remove_clip(std::vector<Track>& tracks, std::string_view clip_id) {
  std::size_t removed = 0;
  for (Track& t : tracks) removed += std::erase_if(t.clips, [&](const Clip& c) { return c.id == clip_id; });
  // Also drops layer tracks that were empty before the call, even when no clip matched; the return
  // value reports removed clips only. Empty tracks of other kinds stay.
  std::erase_if(tracks, [](const Track& t) { return t.clips.empty() && is_layer_track(t); });
  return removed > 0;
}

// Uses the first track of the right kind with room over the clip's whole span, else appends a new
// one. Returns that track's index.
std::size_t add_overlay_clip(std::vector<Track>& tracks, Clip clip) {
  // The times are taken up front because the clip is moved into its track further down.
  const double start = clip.output_start_ms;
  const double end = clip.output_end_ms();
  const bool text_clip = clip.text.has_value();
  auto fits = [&](const Track& t) {
    return fits_kind(t, text_clip) &&
           std::none_of(t.clips.begin(), t.clips.end(), [&](const Clip& c) { return overlaps(c, start, end); });
  };
  auto found = std::find_if(tracks.begin(), tracks.end(), fits);
  if (found == tracks.end()) {
    tracks.push_back(text_clip ? new_text_track() : new_overlay_track());
    found = std::prev(tracks.end());
  }
  found->clips.push_back(std::move(clip));
  // Restores the start order after the push at the end.
  vl::stable_sort_by_total_order(found->clips.begin(), found->clips.end(), &Clip::output_start_ms);
  return static_cast<std::size_t>(found - tracks.begin());
}

// The left part keeps the id and the right part gets a new one, which is returned. Nothing is
// returned, and nothing changed, for an unknown id or a cut too near an edge.
std::optional<std::string> split_clip(std::vector<Track>& tracks, std::string_view clip_id, double t_ms) {
  for (Track& track : tracks) {
    auto it = std::find_if(track.clips.begin(), track.clips.end(), [&](const Clip& c) { return c.id == clip_id; });
    if (it == track.clips.end()) continue;
    Clip& left = *it;
    const double start = left.output_start_ms;
    // Written as a negated "inside" test so that a NaN time is refused as well.
    if (!(t_ms > start + kSplitEdgeMs && t_ms < left.output_end_ms() - kSplitEdgeMs)) return std::nullopt;
    // Output time is scaled by speed to reach source time: a clip at output 1000 with source start
    // 500 and speed 2, cut at 3000, gives 500 + 2000 * 2 = 4500.
    const double cut = left.source_start_ms + (t_ms - start) * left.speed;
    // Copied before the left part is shortened, so the right part keeps the original source end.
    Clip right = left;
    right.id = new_id();
    right.output_start_ms = t_ms;
    right.source_start_ms = cut;
    // The link moves by output time without the speed factor, 2000 in the example above.
    if (right.link) right.link->source_ms += t_ms - start;
    // The entrance stays with the left part and the exit with the right, so neither plays at the
    // cut.
    right.anim_in.reset();
    left.source_end_ms = cut;
    left.anim_out.reset();
    std::string id = right.id;
    // The insert may move the clips in memory, so left and it must not be used after this.
    track.clips.insert(std::next(it), std::move(right));
    return id;
  }
  return std::nullopt;
}

// Blank or missing text means leaving the group; names are stored trimmed.
void set_clip_group(Clip& clip, const std::optional<std::string>& group) {
  const std::string_view name = group ? vl::unicode::trim(*group) : std::string_view();
  if (!name.empty()) {
    vl_json::object_insert(clip.extra, "vlGroup", vl_json::Value(name));
    vl_json::object_remove(clip.extra, "vlWasGroup");
    return;
  }
  // The old name is kept under vlWasGroup for regroup. A clip with no group keeps the vlWasGroup
  // it already has.
  if (auto old = vl_json::object_remove(clip.extra, "vlGroup")) vl_json::object_insert(clip.extra, "vlWasGroup", std::move(*old));
}

bool regroup(std::vector<Track>& tracks, std::string_view group) {
  const std::optional<std::string> name{std::string(group)};
  return for_each_clip(tracks, [&](Clip& c) {
    // A clip without the key yields no value, which never equals a name, so it is skipped; an
    // empty group name matches nothing either.
    if (group_text(c, "vlWasGroup") != group) return false;
    set_clip_group(c, name);
    return true;
  });
}

bool ungroup(std::vector<Track>& tracks, std::string_view group) {
  return for_each_clip(tracks, [&](Clip& c) {
    if (group_text(c, "vlGroup") != group) return false;
    set_clip_group(c, std::nullopt);
    return true;
  });
}

std::vector<std::string> group_members(const std::vector<Track>& tracks, std::string_view clip_id) {
  const Clip* clip = find_clip(tracks, clip_id);
  const auto group = clip ? group_text(*clip, "vlGroup") : std::nullopt;
  // A clip without a group, or an id that is not found, stands for itself, so the result is never
  // empty here.
  if (!group) return {std::string(clip_id)};
  std::vector<std::string> ids;
  GroupCursor cursor;
  while (auto id = next_group_member(tracks, *group, cursor)) ids.push_back(std::move(*id));
  return ids;
}

// A clip must lie wholly inside the range, give or take half a millisecond for rounding: 1000 to
// 2000 takes a clip from 999.6 to 2000.4. Linked clips are left out.
std::vector<std::string> items_in_range(const std::vector<Track>& tracks, double start_ms, double end_ms) {
  constexpr double kSlackMs = 0.5;
  std::vector<std::string> out;
  for (const Track& track : tracks)
    for (const Clip& clip : track.clips)
      if (!clip.link && clip.output_start_ms >= start_ms - kSlackMs && clip.output_end_ms() <= end_ms + kSlackMs)
        out.push_back(clip.id);
  return out;
}

}  // namespace vl_project::tracks
