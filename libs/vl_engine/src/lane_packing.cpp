/*
 * Packs audio items into rows, so that an item whose row is taken at its time moves to a free one,
 * and stores the outcome in the project's first scene. Packing and moving both work on a flat list
 * of entries taken from the project, and hand the changed list to apply_lane_items, which finds
 * each stored item's entry by kind and id. Splitting a voice-over edits the scene directly. The
 * segments passed in link output time to the source time that voice-overs are stored with.
 */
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

using EntryIndex = std::unordered_map<LaneKey, const LaneEntry*, LaneKeyHash>;

// The first entry of each key.
EntryIndex by_key(const std::vector<LaneEntry>& entries) {
  // The index points into `entries`, so that vector must outlive it and must not grow or be
  // reordered meanwhile. A later entry with the same key is ignored, because emplace keeps the one
  // already there.
  EntryIndex index;
  index.reserve(entries.size());
  for (const LaneEntry& e : entries) index.emplace(e.key, &e);
  return index;
}

const LaneEntry* entry_for(const EntryIndex& index, LaneKind kind, const std::string& id) {
  const auto it = index.find(LaneKey{kind, id});
  return it == index.end() ? nullptr : it->second;
}

// Rows of the entries placed so far, for the collision tests of the packing. Ends are worked
// out once per entry; ids are compared only for entries that collide.
class PlacedRows {
 public:
  bool free(std::uint32_t row, const LaneEntry& entry, double end_ms) const {
    const auto it = rows_.find(row);
    if (it == rows_.end()) return true;
    const double start = entry.output_start_ms;
    // An entry with the same key does not block, so duplicates of one item may share a row.
    return std::none_of(it->second.begin(), it->second.end(), [&](const Placed& p) {
      return lane_ranges_overlap(start, end_ms, p.start, p.end) && *p.key != entry.key;
    });
  }
  // Files the entry under its present layer, so the layer must be final before this call. Only the
  // key's address is kept, so the entry must stay where it is.
  void add(const LaneEntry& entry, double end_ms) {
    rows_[entry.layer].push_back(Placed{entry.output_start_ms, end_ms, &entry.key});
  }

 private:
  struct Placed {
    double start;
    double end;
    const LaneKey* key;
  };
  std::map<std::uint32_t, std::vector<Placed>> rows_;
};

}  // namespace

// Greedy packing: an item keeps its row if that is free, else takes the lowest free row. With two
// items of one kind on row 0, at 0 to 1000 and 500 to 1500, the first stays and the second goes to
// row 1.
void pack_audio_lanes(vl_project::Project& project, std::span<const TimelineSegment> segments) {
  if (project.scenes.empty()) return;
  const std::vector<LaneEntry> entries = audio_lane_items(project, segments);
  // The copy is sorted and changed, while `entries` keeps the old rows for the comparison at the
  // end.
  std::vector<LaneEntry> placed = entries;
  // Earlier kinds claim their rows first, then earlier starts; ties keep their list order. The
  // total order keeps the sort well defined even for a NaN start.
  std::stable_sort(placed.begin(), placed.end(), [](const LaneEntry& a, const LaneEntry& b) {
    if (a.key.kind != b.key.kind) return a.key.kind < b.key.kind;
    return vl::total_order_less(a.output_start_ms, b.output_start_ms);
  });
  PlacedRows rows;
  for (LaneEntry& entry : placed) {
    const double end = entry.output_end_ms();
    if (!rows.free(entry.layer, entry, end)) {
      std::uint32_t row = 0;
      while (!rows.free(row, entry, end)) ++row;  // ends: a row past every placed one is free
      entry.layer = row;
    }
    rows.add(entry, end);
  }
  vl_project::tracks::compact_audio_layers(placed);

  // Compared after compaction, so a row that only closed a gap counts as a change too.
  const auto before = by_key(entries);
  const bool row_changed = std::any_of(placed.begin(), placed.end(), [&](const LaneEntry& e) {
    const auto it = before.find(e.key);
    return it != before.end() && it->second->layer != e.layer;
  });
  // Without a change nothing is written, except when no stored music clips can be read: then the
  // derived music parts are stored even though every row stayed.
  if (row_changed || !vl_project::tracks::read_music_clips(project.scenes.front()))
    apply_lane_items(project, segments, placed);
}

void apply_lane_items(vl_project::Project& project, std::span<const TimelineSegment> segments,
                      const std::vector<LaneEntry>& entries) {
  if (project.scenes.empty()) return;
  std::vector<vl_project::MusicClip> parts = music_parts(project, segments);
  vl_project::Scene& scene = project.scenes.front();
  const auto index = by_key(entries);

  // Clips without an entry keep their row and start, and the list is written back whole.
  if (auto stored = vl_project::tracks::read_audio_clips(scene)) {
    for (AudioClip& clip : *stored) {
      const LaneEntry* entry = entry_for(index, LaneKind::Clip, clip.id);
      if (entry == nullptr) continue;
      clip.layer = entry->layer;
      clip.output_start_ms = entry->output_start_ms;
    }
    vl_project::tracks::write_audio_clips(scene, stored);
  }

  // Taken before the loop changes any source start, so each comparison uses the position from
  // before this edit.
  const std::vector<VoiceOverSpan> spans = voice_over_spans(scene, segments);
  for (vl_project::VoiceOver& v : scene.voice_overs) {
    const LaneEntry* entry = entry_for(index, LaneKind::VoiceOver, v.id);
    if (entry == nullptr) continue;
    v.layer = entry->layer;
    const auto span = std::find_if(spans.begin(), spans.end(), [&](const VoiceOverSpan& s) { return s.id == v.id; });
    // A voice-over stores a source time, so its start is converted back only if it moved by more
    // than 0.5 ms; otherwise the round trip could shift an item that only changed rows. With a
    // span at 2000, an entry at 2000.3 leaves the source start alone and one at 2001 replaces it.
    // A NaN difference counts as not moved.
    if (span != spans.end() && !(std::fabs(span->output_start_ms - entry->output_start_ms) > 0.5)) continue;
    if (auto source = timeline::locate(segments, entry->output_start_ms)) v.source_start_ms = *source;
  }

  // No parts means no write, so an empty list never replaces what is stored.
  if (parts.empty()) return;
  for (vl_project::MusicClip& part : parts) {
    const LaneEntry* entry = entry_for(index, LaneKind::Music, part.id);
    if (entry == nullptr) continue;
    part.layer = entry->layer;
    part.output_start_ms = entry->output_start_ms;
  }
  vl_project::tracks::write_music_clips(scene, parts);
}

std::optional<std::uint32_t> move_lane_item(vl_project::Project& project, std::span<const TimelineSegment> segments,
                                            const LaneKey& key, std::int32_t delta) {
  std::vector<LaneEntry> entries = audio_lane_items(project, segments);
  // Only the local entries have changed here, so a refused move leaves the project as it was.
  const auto row = vl_project::tracks::shift_audio_layer(entries, key, delta);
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
  // Both parts must reach the shortest length. The negated test also refuses a NaN time.
  if (!(d >= kShortestVoiceOverPartMs && span->output_end_ms - output_ms >= kShortestVoiceOverPartMs))
    return std::nullopt;
  const auto source = timeline::locate(segments, output_ms);
  if (!source) return std::nullopt;
  const auto left = std::find_if(scene.voice_overs.begin(), scene.voice_overs.end(),
                                 [&](const vl_project::VoiceOver& v) { return v.id == id; });
  if (left == scene.voice_overs.end()) return std::nullopt;
  // For a span from 1000 to 5000 cut at 2500, `d` is 1500: the left part keeps 1500 ms, and the
  // right one gets the other 2500 and starts 1500 ms further into the file. The right part must be
  // worked out first, as it reads the left duration that is then overwritten.
  vl_project::VoiceOver right = *left;
  right.id = vl_project::new_id();
  right.source_start_ms = *source;
  right.voiceover_duration_ms = left->voiceover_duration_ms - d;
  right.file_offset_ms = left->file_offset_ms + d;
  left->voiceover_duration_ms = d;
  // Copied before `right` is moved away. The insertion can invalidate `left`, which is not used
  // after it.
  std::string new_id = right.id;
  scene.voice_overs.insert(std::next(left), std::move(right));
  return new_id;
}

}  // namespace vl_engine::lanes
