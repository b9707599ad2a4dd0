#pragma once
// In-memory edits of the detached audio clips (layers, free room, placement, splits) and the
// effective fades of music clips. Spans use the clip's effective speed (at least 0.01), so a
// clip with a broken speed is placed and cut like a very slow one, never at infinity.

#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl_project::tracks {

// One clip per recorded slice and source (in the given order), laid out one after the other as
// the slices play; title cards take their time but make no clip.
std::vector<AudioClip> detach_audio(const Scene& scene, const std::vector<AudioClipTrack>& sources);

// The clips of `layer` other than `except_id`, by start.
std::vector<const AudioClip*> audio_clips_on_layer(const std::vector<AudioClip>& clips, std::uint32_t layer,
                                                   std::string_view except_id);
// True when no clip of the layer (but `except_id`) overlaps [start, end); touching is free.
bool audio_range_free(const std::vector<AudioClip>& clips, std::uint32_t layer, double start_ms, double end_ms,
                      std::string_view except_id);

// Where a dragged clip must stop: the latest end of the clips of its layer that start before it,
// and the earliest start of those that end after it.
struct DragLimits {
  std::optional<double> end_before;
  std::optional<double> start_after;
};
DragLimits audio_drag_limits(const std::vector<AudioClip>& clips, std::string_view clip_id);

// The start nearest to `wanted_ms` (raised to 0) at which a clip of `length_ms` fits on the
// layer; none only when the length is not a number.
std::optional<double> nearest_free_start(const std::vector<AudioClip>& clips, std::uint32_t layer, double length_ms,
                                         double wanted_ms, std::string_view except_id);
// Moves the clip to `layer` at `wanted_ms`, or at the nearest free start when that is taken.
bool place_audio_clip(std::vector<AudioClip>& clips, std::string_view clip_id, std::uint32_t layer, double wanted_ms);
// Renumbers the layers in use to 0, 1, 2, ... keeping their order.
void compact_audio_layers(std::vector<AudioClip>& clips);
// Moves the clip `delta` layers down (up when negative), at most to a new lane below the last;
// returns its layer after renumbering.
std::optional<std::uint32_t> shift_audio_layer(std::vector<AudioClip>& clips, std::string_view clip_id, int delta);
// Splits the clip (AudioClip::split_at) and inserts the right part after it; with
// `move_right_down` the right part goes to the first layer below where it overlaps nothing.
std::optional<std::string> split_audio_clip(std::vector<AudioClip>& clips, std::string_view clip_id, double t_ms,
                                            bool move_right_down);

// (fade-in, fade-out) per clip: none where another clip joins within 5 ms, scaled down so that
// together they never exceed the clip.
std::vector<std::pair<double, double>> music_fades(const std::vector<MusicClip>& clips);
// The gain 0..1 of the fades at output time `t_ms`.
double music_fade_gain(const MusicClip& clip, double fade_in_ms, double fade_out_ms, double t_ms);

}  // namespace vl_project::tracks
