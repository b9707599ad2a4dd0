#pragma once
// In-memory edits of the item tracks: find, remove, place, split and group clips. The caller
// reads the list, edits it here and writes it back; nothing fails, a missing clip is an empty
// or false result.

#include "vl_project/tracks.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project::tracks {

// The first clip with the id (tracks in order, then clips in order).
const Clip* find_clip(const std::vector<Track>& tracks, std::string_view clip_id);
Clip* find_clip(std::vector<Track>& tracks, std::string_view clip_id);

// Removes every clip with the id, then drops every empty layer track (text, or video with the
// role "overlay") anywhere in the list. True when a clip was removed.
bool remove_clip(std::vector<Track>& tracks, std::string_view clip_id);

// Ids of the clips without a link that start at or after start - 0.5 ms and end at or before
// end + 0.5 ms, in track and clip order: the free clips lying on a stretch of the timeline, as a
// title card's removal takes them away with it. A start or end that is not a number matches
// nothing.
std::vector<std::string> items_in_range(const std::vector<Track>& tracks, double start_ms, double end_ms);

// Puts the clip on the first layer track of its kind (text for a title, overlay video for
// media) where it overlaps nothing, or on a new track at the end; the track's clips stay sorted
// by start. Returns the track's index.
std::size_t add_overlay_clip(std::vector<Track>& tracks, Clip clip);

// Cuts the clip at output time `t_ms`, which must lie more than 200 ms inside both ends:
//   | A              |   ->   | A (no animOut) | B (new id, no animIn) |
//                ^t
// B keeps A's group and moves its link by the cut's distance. Returns B's id.
std::optional<std::string> split_clip(std::vector<Track>& tracks, std::string_view clip_id, double t_ms);

// The group key under `key` ("vlGroup" or "vlWasGroup"): only a text of at least one character
// counts, any other value is no key.
std::optional<std::string_view> group_text(const Clip& c, std::string_view key);
// A name (trimmed, not empty) sets "vlGroup" and forgets "vlWasGroup"; none (or blanks)
// moves "vlGroup" to "vlWasGroup".
void set_clip_group(Clip& clip, const std::optional<std::string>& group);
// The clips that left `group` rejoin it; true when any did.
bool regroup(std::vector<Track>& tracks, std::string_view group);
// Every member of `group` leaves it; true when any did.
bool ungroup(std::vector<Track>& tracks, std::string_view group);
// The ids of the clip's group (itself included), or just the given id when it has none.
std::vector<std::string> group_members(const std::vector<Track>& tracks, std::string_view clip_id);

}  // namespace vl_project::tracks
