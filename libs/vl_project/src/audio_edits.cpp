/*
 * Turns slices into separate audio clips, splits clips within a list, and works out how music
 * fades in and out. Positions and lengths are in milliseconds of output time, except the source
 * ranges of clips. For music, music_fades settles the fade lengths from the whole list, and
 * music_fade_gain then applies one such pair at a given time.
 */
#include "vl_project/audio_edits.h"

#include "vl_core/total_order.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl_project::tracks {
using rows_detail::not_below_zero;
using rows_detail::overlaps;

// Lays the slices end to end and makes one clip per requested source for every slice that is not a
// card. The clips of one slice share position, range and speed and differ in id, track and volume.
std::vector<AudioClip> detach_audio(const Scene& scene, const std::vector<AudioClipTrack>& sources) {
  std::vector<AudioClip> out;
  double position = 0;
  for (const Slice& s : scene.slices) {
    if (s.card) {
      // A card yields no clip but still takes up output time, so later clips shift by its
      // duration.
      position += not_below_zero(s.card->duration_ms);
      continue;
    }
    // Speed is the inverse of the time scale: a scale of 0.5 gives speed 2, and 2000 ms of source
    // then advances the position by 1000 ms. A scale of zero or below counts as 1.
    const double speed = s.time_scale > 0 ? std::max(1.0 / s.time_scale, 0.01) : 1.0;
    for (AudioClipTrack source : sources) {
      AudioClip c;
      c.id = new_id();
      c.track = source;
      c.output_start_ms = position;
      c.source_start_ms = s.source_start_ms;
      c.source_end_ms = s.source_end_ms;
      c.speed = speed;
      c.volume = source == AudioClipTrack::Microphone ? s.volume : s.system_audio_volume;
      out.push_back(std::move(c));
    }
    const double scale = s.time_scale > 0 ? s.time_scale : 1.0;
    position += not_below_zero(s.source_end_ms - s.source_start_ms) * scale;
  }
  return out;
}

// Returns the id of the new right piece, or nothing, with the list unchanged, when the id is
// unknown or the clip refuses the split.
std::optional<std::string> split_audio_clip(std::vector<AudioClip>& clips, std::string_view clip_id, double t_ms,
                                            bool move_right_down) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AudioClip& c) { return c.id == clip_id; });
  if (it == clips.end()) return std::nullopt;
  auto right = it->split_at(t_ms);
  if (!right) return std::nullopt;
  if (move_right_down) {
    const double start = right->output_start_ms;
    const double end = right->output_end_ms();
    // Tries the layers above the clip's own in turn until one has no clip overlapping the right
    // piece. Layers that are busy only at other times are accepted.
    std::uint32_t layer = right->layer + 1;
    while (std::any_of(clips.begin(), clips.end(),
                       [&](const AudioClip& c) { return c.layer == layer && overlaps(c, start, end); }))
      ++layer;
    right->layer = layer;
  }
  // Copied first, because the insert moves the piece away and may invalidate the iterator.
  std::string id = right->id;
  clips.insert(std::next(it), std::move(*right));
  return id;
}

// Returns one pair of fade-in and fade-out lengths per clip, in the order of the input.
std::vector<std::pair<double, double>> music_fades(const std::vector<MusicClip>& clips) {
  constexpr double kJoinMs = 5;
  std::vector<std::pair<double, double>> fades;
  fades.reserve(clips.size());
  for (const MusicClip& c : clips) {
    const double start = c.output_start_ms;
    const double end = start + c.duration_ms;
    bool joined_start = false;
    bool joined_end = false;
    for (const MusicClip& other : clips) {
      // The comparison goes by id, so a clip never counts as its own neighbour.
      if (other.id == c.id) continue;
      // An edge less than 5 ms from another clip's opposite edge is a join and gets no fade, so
      // the music does not dip there.
      joined_start = joined_start || std::abs(other.output_start_ms + other.duration_ms - start) < kJoinMs;
      joined_end = joined_end || std::abs(other.output_start_ms - end) < kJoinMs;
    }
    double in = joined_start ? 0 : not_below_zero(c.fade_in_ms);
    double out = joined_end ? 0 : not_below_zero(c.fade_out_ms);
    const double both = in + out;
    // Fades longer than the clip shrink in proportion: 300 in and 100 out on a 200 ms clip become
    // 150 and 50.
    if (both > 0 && c.duration_ms < both) {
      in *= c.duration_ms / both;
      out *= c.duration_ms / both;
    }
    fades.emplace_back(in, out);
  }
  return fades;
}

// Each ramp is clamped to 0 to 1 and the lower one wins: 50 ms into a 200 ms fade-in gives 0.25. A
// fade of zero length counts as full gain, which also avoids dividing by zero.
double music_fade_gain(const MusicClip& clip, double fade_in_ms, double fade_out_ms, double t_ms) {
  const double start = clip.output_start_ms;
  const double end = start + clip.duration_ms;
  const double in = fade_in_ms > 0 ? std::clamp((t_ms - start) / fade_in_ms, 0.0, 1.0) : 1.0;
  const double out = fade_out_ms > 0 ? std::clamp((end - t_ms) / fade_out_ms, 0.0, 1.0) : 1.0;
  return std::min(in, out);
}

}  // namespace vl_project::tracks
