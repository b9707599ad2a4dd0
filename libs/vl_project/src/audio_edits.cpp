#include "vl_project/audio_edits.h"

#include "vl_core/total_order.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vl_project::tracks {
namespace {

bool overlaps(const AudioClip& c, double start, double end) {
  return c.output_start_ms < end && start < c.output_end_ms();
}

AudioClip* find(std::vector<AudioClip>& clips, std::string_view id) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AudioClip& c) { return c.id == id; });
  return it == clips.end() ? nullptr : &*it;
}

double not_below_zero(double ms) { return ms > 0 ? ms : 0; }  // NaN gives 0 too

}  // namespace

std::vector<AudioClip> detach_audio(const Scene& scene, const std::vector<AudioClipTrack>& sources) {
  std::vector<AudioClip> out;
  double position = 0;
  for (const Slice& s : scene.slices) {
    if (s.card) {
      position += not_below_zero(s.card->duration_ms);
      continue;
    }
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

std::vector<const AudioClip*> audio_clips_on_layer(const std::vector<AudioClip>& clips, std::uint32_t layer,
                                                   std::string_view except_id) {
  std::vector<const AudioClip*> on_layer;
  for (const AudioClip& c : clips)
    if (c.layer == layer && c.id != except_id) on_layer.push_back(&c);
  vl::stable_sort_by_total_order(on_layer.begin(), on_layer.end(),
                                 [](const AudioClip* c) { return c->output_start_ms; });
  return on_layer;
}

bool audio_range_free(const std::vector<AudioClip>& clips, std::uint32_t layer, double start_ms, double end_ms,
                      std::string_view except_id) {
  const auto on_layer = audio_clips_on_layer(clips, layer, except_id);
  return std::none_of(on_layer.begin(), on_layer.end(),
                      [&](const AudioClip* c) { return overlaps(*c, start_ms, end_ms); });
}

DragLimits audio_drag_limits(const std::vector<AudioClip>& clips, std::string_view clip_id) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AudioClip& c) { return c.id == clip_id; });
  if (it == clips.end()) return {};
  DragLimits limits;
  for (const AudioClip* other : audio_clips_on_layer(clips, it->layer, clip_id)) {
    if (other->output_start_ms < it->output_start_ms)
      limits.end_before = std::max(limits.end_before.value_or(-std::numeric_limits<double>::infinity()),
                                   other->output_end_ms());
    if (other->output_end_ms() > it->output_end_ms())
      limits.start_after = std::min(limits.start_after.value_or(std::numeric_limits<double>::infinity()),
                                    other->output_start_ms);
  }
  return limits;
}

std::optional<double> nearest_free_start(const std::vector<AudioClip>& clips, std::uint32_t layer, double length_ms,
                                         double wanted_ms, std::string_view except_id) {
  if (std::isnan(length_ms)) return std::nullopt;
  const double wanted = not_below_zero(wanted_ms);
  double gap_start = 0;
  std::optional<double> best;
  auto consider = [&](double candidate) {
    if (!best || std::abs(candidate - wanted) < std::abs(*best - wanted)) best = candidate;
  };
  for (const AudioClip* q : audio_clips_on_layer(clips, layer, except_id)) {
    if (length_ms <= q->output_start_ms - gap_start + 0.000001)
      consider(std::clamp(wanted, gap_start, std::max(q->output_start_ms - length_ms, gap_start)));
    gap_start = std::max(gap_start, q->output_end_ms());
  }
  consider(std::max(wanted, gap_start));
  return best;
}

bool place_audio_clip(std::vector<AudioClip>& clips, std::string_view clip_id, std::uint32_t layer, double wanted_ms) {
  AudioClip* clip = find(clips, clip_id);
  if (clip == nullptr) return false;
  const double length = clip->output_length();
  double start = not_below_zero(wanted_ms);
  if (!audio_range_free(clips, layer, start, start + length, clip_id)) {
    const auto free = nearest_free_start(clips, layer, length, start, clip_id);
    if (!free) return false;
    start = *free;
  }
  clip->layer = layer;
  clip->output_start_ms = start;
  return true;
}

void compact_audio_layers(std::vector<AudioClip>& clips) {
  std::vector<std::uint32_t> layers;
  for (const AudioClip& c : clips) layers.push_back(c.layer);
  std::sort(layers.begin(), layers.end());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  for (AudioClip& c : clips)
    c.layer = static_cast<std::uint32_t>(std::lower_bound(layers.begin(), layers.end(), c.layer) - layers.begin());
}

std::optional<std::uint32_t> shift_audio_layer(std::vector<AudioClip>& clips, std::string_view clip_id, int delta) {
  std::int64_t bottom = 0;
  for (const AudioClip& c : clips) bottom = std::max<std::int64_t>(bottom, std::int64_t{c.layer} + 1);
  AudioClip* clip = find(clips, clip_id);
  if (clip == nullptr) return std::nullopt;
  const auto target = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t{clip->layer} + delta, 0, bottom));
  if (!place_audio_clip(clips, clip_id, target, clip->output_start_ms)) return std::nullopt;
  compact_audio_layers(clips);
  return find(clips, clip_id)->layer;
}

std::optional<std::string> split_audio_clip(std::vector<AudioClip>& clips, std::string_view clip_id, double t_ms,
                                            bool move_right_down) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AudioClip& c) { return c.id == clip_id; });
  if (it == clips.end()) return std::nullopt;
  auto right = it->split_at(t_ms);
  if (!right) return std::nullopt;
  if (move_right_down) {
    const double start = right->output_start_ms;
    const double end = right->output_end_ms();
    std::uint32_t layer = right->layer + 1;
    while (std::any_of(clips.begin(), clips.end(),
                       [&](const AudioClip& c) { return c.layer == layer && overlaps(c, start, end); }))
      ++layer;
    right->layer = layer;
  }
  std::string id = right->id;
  clips.insert(std::next(it), std::move(*right));
  return id;
}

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
      if (other.id == c.id) continue;
      joined_start = joined_start || std::abs(other.output_start_ms + other.duration_ms - start) < kJoinMs;
      joined_end = joined_end || std::abs(other.output_start_ms - end) < kJoinMs;
    }
    double in = joined_start ? 0 : not_below_zero(c.fade_in_ms);
    double out = joined_end ? 0 : not_below_zero(c.fade_out_ms);
    const double both = in + out;
    if (both > 0 && c.duration_ms < both) {
      in *= c.duration_ms / both;
      out *= c.duration_ms / both;
    }
    fades.emplace_back(in, out);
  }
  return fades;
}

double music_fade_gain(const MusicClip& clip, double fade_in_ms, double fade_out_ms, double t_ms) {
  const double start = clip.output_start_ms;
  const double end = start + clip.duration_ms;
  const double in = fade_in_ms > 0 ? std::clamp((t_ms - start) / fade_in_ms, 0.0, 1.0) : 1.0;
  const double out = fade_out_ms > 0 ? std::clamp((end - t_ms) / fade_out_ms, 0.0, 1.0) : 1.0;
  return std::min(in, out);
}

}  // namespace vl_project::tracks
