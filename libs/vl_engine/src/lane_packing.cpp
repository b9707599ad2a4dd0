#include "vl_engine/lane_packing.h"

#include "vl_core/total_order.h"
#include "vl_project/audio_edits.h"
#include "vl_project/ids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace vl_engine::lanes {
namespace {

using vl_project::AudioClip;

// Detached clips, voice-overs, music parts.
int packing_group(std::string_view id) {
  if (id.starts_with(kVoiceOverPrefix)) return 1;
  if (id.starts_with(kMusicPrefix)) return 2;
  return 0;
}

// The first entry of each id.
std::unordered_map<std::string_view, const AudioClip*> by_id(const std::vector<AudioClip>& entries) {
  std::unordered_map<std::string_view, const AudioClip*> index;
  index.reserve(entries.size());
  for (const AudioClip& e : entries) index.emplace(e.id, &e);
  return index;
}

const AudioClip* entry_for(const std::unordered_map<std::string_view, const AudioClip*>& index,
                           std::string_view prefix, std::string_view id) {
  const std::string key = std::string(prefix) + std::string(id);
  const auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

// Rows of the entries placed so far, for the collision tests of the packing. Ends are worked
// out once per entry; ids are compared only for entries that collide.
class PlacedRows {
 public:
  bool free(std::uint32_t row, const AudioClip& entry, double end_ms) const {
    const auto it = rows_.find(row);
    if (it == rows_.end()) return true;
    const double start = entry.output_start_ms;
    return std::none_of(it->second.begin(), it->second.end(), [&](const Placed& p) {
      return lane_ranges_overlap(start, end_ms, p.start, p.end) && *p.id != entry.id;
    });
  }
  void add(const AudioClip& entry, double end_ms) {
    rows_[entry.layer].push_back(Placed{entry.output_start_ms, end_ms, &entry.id});
  }

 private:
  struct Placed {
    double start;
    double end;
    const std::string* id;
  };
  std::map<std::uint32_t, std::vector<Placed>> rows_;
};

}  // namespace

void pack_audio_lanes(vl_project::Project& project, std::span<const TimelineSegment> segments) {
  if (project.scenes.empty()) return;
  const std::vector<AudioClip> entries = audio_lane_items(project, segments);
  std::vector<AudioClip> placed = entries;
  std::stable_sort(placed.begin(), placed.end(), [](const AudioClip& a, const AudioClip& b) {
    const int ga = packing_group(a.id);
    const int gb = packing_group(b.id);
    if (ga != gb) return ga < gb;
    return vl::total_order_less(a.output_start_ms, b.output_start_ms);
  });
  PlacedRows rows;
  for (AudioClip& entry : placed) {
    const double end = entry.output_end_ms();
    if (!rows.free(entry.layer, entry, end)) {
      std::uint32_t row = 0;
      while (!rows.free(row, entry, end)) ++row;  // ends: a row past every placed one is free
      entry.layer = row;
    }
    rows.add(entry, end);
  }
  vl_project::tracks::compact_audio_layers(placed);

  const auto before = by_id(entries);
  const bool row_changed = std::any_of(placed.begin(), placed.end(), [&](const AudioClip& e) {
    const auto it = before.find(e.id);
    return it != before.end() && it->second->layer != e.layer;
  });
  if (row_changed || !vl_project::tracks::read_music_clips(project.scenes.front()))
    apply_lane_items(project, segments, placed);
}

void apply_lane_items(vl_project::Project& project, std::span<const TimelineSegment> segments,
                      const std::vector<AudioClip>& entries) {
  if (project.scenes.empty()) return;
  std::vector<vl_project::MusicClip> parts = music_parts(project, segments);
  vl_project::Scene& scene = project.scenes.front();
  const auto index = by_id(entries);

  if (auto stored = vl_project::tracks::read_audio_clips(scene)) {
    for (AudioClip& clip : *stored) {
      const auto it = index.find(clip.id);
      if (it == index.end()) continue;
      clip.layer = it->second->layer;
      clip.output_start_ms = it->second->output_start_ms;
    }
    vl_project::tracks::write_audio_clips(scene, stored);
  }

  const std::vector<VoiceOverSpan> spans = voice_over_spans(scene, segments);
  for (vl_project::VoiceOver& v : scene.voice_overs) {
    const AudioClip* entry = entry_for(index, kVoiceOverPrefix, v.id);
    if (entry == nullptr) continue;
    v.layer = entry->layer;
    const auto span = std::find_if(spans.begin(), spans.end(), [&](const VoiceOverSpan& s) { return s.id == v.id; });
    if (span != spans.end() && !(std::fabs(span->output_start_ms - entry->output_start_ms) > 0.5)) continue;
    if (auto source = timeline::locate(segments, entry->output_start_ms)) v.source_start_ms = *source;
  }

  if (parts.empty()) return;
  for (vl_project::MusicClip& part : parts) {
    const AudioClip* entry = entry_for(index, kMusicPrefix, part.id);
    if (entry == nullptr) continue;
    part.layer = entry->layer;
    part.output_start_ms = entry->output_start_ms;
  }
  vl_project::tracks::write_music_clips(scene, parts);
}

std::optional<std::uint32_t> move_lane_item(vl_project::Project& project, std::span<const TimelineSegment> segments,
                                            std::string_view id, std::int32_t delta) {
  std::vector<AudioClip> entries = audio_lane_items(project, segments);
  const auto row = vl_project::tracks::shift_audio_layer(entries, id, delta);
  if (!row) return std::nullopt;
  apply_lane_items(project, segments, entries);
  return row;
}

std::optional<std::string> split_voice_over(vl_project::Scene& scene, std::span<const TimelineSegment> segments,
                                            std::string_view id, double output_ms) {
  const std::vector<VoiceOverSpan> spans = voice_over_spans(scene, segments);
  const auto span = std::find_if(spans.begin(), spans.end(), [&](const VoiceOverSpan& s) { return s.id == id; });
  if (span == spans.end()) return std::nullopt;
  const double d = output_ms - span->output_start_ms;
  if (!(d >= kShortestVoiceOverPartMs && span->output_end_ms - output_ms >= kShortestVoiceOverPartMs))
    return std::nullopt;
  const auto source = timeline::locate(segments, output_ms);
  if (!source) return std::nullopt;
  const auto left = std::find_if(scene.voice_overs.begin(), scene.voice_overs.end(),
                                 [&](const vl_project::VoiceOver& v) { return v.id == id; });
  if (left == scene.voice_overs.end()) return std::nullopt;
  vl_project::VoiceOver right = *left;
  right.id = vl_project::new_id();
  right.source_start_ms = *source;
  right.voiceover_duration_ms = left->voiceover_duration_ms - d;
  right.file_offset_ms = left->file_offset_ms + d;
  left->voiceover_duration_ms = d;
  std::string new_id = right.id;
  scene.voice_overs.insert(std::next(left), std::move(right));
  return new_id;
}

}  // namespace vl_engine::lanes
