#pragma once
// The edits of the audio lanes: rows and starts of the lane entries written back into the
// project's first scene (detached clips into vlAudioClips, voice-overs into their vlLayer and
// sourceStartMs, music parts into vlMusicClips), the packing that keeps entries of one row
// apart, the move to a neighbouring row and the split of a voice-over take.

#include "vl_engine/audio_lanes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_engine::lanes {

// Places detached clips, then voice-overs, then music parts (each group by start) on their own
// row when nothing placed there collides, else on the lowest free row; renumbers the rows
// without gaps. Writes back only when a row changed or the music is not stored yet (so an
// implicit music part becomes a stored "music" part); a packed project is left untouched.
void pack_audio_lanes(vl_project::Project& project, std::span<const TimelineSegment> segments);

// Stored clips and music parts take the row and start of the entry with their key; voice-overs
// take its row and, when the entry moved by more than 0.5 ms, the source time under its start.
// Entries without a counterpart are ignored; an unreadable stored clip list is never rewritten.
void apply_lane_items(vl_project::Project& project, std::span<const TimelineSegment> segments,
                      const std::vector<LaneEntry>& entries);

// Moves the entry `delta` rows (negative: up) to the nearest place where it fits and writes
// the lanes back. The row after renumbering, or none with the project unchanged.
std::optional<std::uint32_t> move_lane_item(vl_project::Project& project, std::span<const TimelineSegment> segments,
                                            const LaneKey& key, std::int32_t delta);

inline constexpr double kShortestVoiceOverPartMs = 200;

// Cuts the voice-over at a timeline time at least 200 ms inside both ends of its span: it keeps
// the left part, and a copy continuing the take (new id, later file offset) is inserted right
// after it. Returns the new id, or none with the scene unchanged.
std::optional<std::string> split_voice_over(vl_project::Scene& scene, std::span<const TimelineSegment> segments,
                                            std::string_view id, double output_ms);

}  // namespace vl_engine::lanes
