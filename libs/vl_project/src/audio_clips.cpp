/*
 * Computes the output length of audio clips, splits them, and moves clip lists in and out of
 * scenes through kAudioClipList. It also gathers the source ranges that scenes use, from slices
 * and audio clips alike.
 */
#include "vl_project/audio_clips.h"

#include "vl_project/ids.h"

#include <algorithm>

namespace vl_project {

double AudioClip::output_length() const {
  // Speed shortens the output: 3000 ms of source at speed 2 lasts 1500 ms. A reversed source range
  // counts as zero.
  return std::max(source_end_ms - source_start_ms, 0.0) / effective_speed();
}

// Shortens this clip to the left piece and returns the right one under a new id. Without a split
// the clip stays untouched.
std::optional<AudioClip> AudioClip::split_at(double t_ms) {
  constexpr double kEdgeMs = 50;
  const double start = output_start_ms;
  // The cut must lie more than 50 ms of output time inside both ends. Written as a negated test,
  // it also refuses a NaN time.
  if (!(t_ms > start + kEdgeMs && t_ms < output_end_ms() - kEdgeMs)) return std::nullopt;
  // Output time becomes source time through the speed: 500 ms into a clip at speed 2 cuts 1000 ms
  // into its source.
  const double cut = source_start_ms + (t_ms - start) * effective_speed();
  // Copied before source_end_ms changes, so the right piece keeps the original end.
  AudioClip right = *this;
  right.id = new_id();
  right.output_start_ms = t_ms;
  right.source_start_ms = cut;
  source_end_ms = cut;
  return right;
}

}  // namespace vl_project

namespace vl_project::tracks {
namespace {
using AudioClips = std::vector<AudioClip>;
}  // namespace

std::optional<AudioClips> read_audio_clips(const Scene& scene) { return kAudioClipList.read(scene); }
vl::Result<std::optional<AudioClips>, vl_json::Error> read_audio_clips_for_edit(const Scene& scene) {
  return kAudioClipList.read_for_edit(scene);
}
void write_audio_clips(Scene& scene, const std::optional<AudioClips>& clips) { kAudioClipList.write(scene, clips); }

// Ranges come in scene order, neither sorted nor merged, so they may overlap or repeat.
std::vector<std::pair<double, double>> used_source_ranges(const std::vector<Scene>& scenes) {
  std::vector<std::pair<double, double>> ranges;
  for (const Scene& scene : scenes) {
    for (const Slice& s : scene.slices) ranges.emplace_back(s.source_start_ms, s.source_end_ms);
    if (auto clips = read_audio_clips(scene))
      for (const AudioClip& c : *clips) ranges.emplace_back(c.source_start_ms, c.source_end_ms);
  }
  return ranges;
}

}  // namespace vl_project::tracks
