#pragma once
// In-memory edits of the detached audio clips (detaching, splits; their layers, free room and
// placement come from lane_rows.h) and the effective fades of music clips. Spans use the clip's
// effective speed (at least 0.01), so a clip with a broken speed is placed and cut like a very
// slow one, never at infinity.

#include "vl_project/audio_clips.h"
#include "vl_project/lane_rows.h"
#include "vl_project/music_clips.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl_project::tracks {

// One clip per recorded slice and source (in the given order), laid out one after the other as
// the slices play; title cards take their time but make no clip.
std::vector<AudioClip> detach_audio(const Scene& scene, const std::vector<AudioClipTrack>& sources);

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
