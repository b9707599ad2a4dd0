// One frame of a drag on the audio block: a detached recorded-audio clip moved between rows or
// trimmed, and a voice-over or music part moved or trimmed. Rows lie 48 px apart from the
// block's top; dropping below the last row makes a new one.
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/clamp_or_keep.h"
#include "app/editor/panels/timeline/drags.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/audio_edits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorelle::timeline {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::uint32_t snapshot_rows(const vl_project::Project& snapshot) {
  const auto segments = vl_engine::timeline::build_segments(snapshot.scenes.front().slices);
  const auto items = vl_engine::lanes::audio_lane_items(snapshot, segments);
  return vl_engine::lanes::lane_row_count(items);
}

std::uint32_t target_row(float y, const DragPlace& place, std::uint32_t rows) {
  const double row = std::floor((y - place.audio_top) / 48.0);
  return static_cast<std::uint32_t>(std::clamp(row, 0.0, static_cast<double>(rows)));
}

// The cut times, then the starts and ends of the lane entries other than `except`.
std::vector<double> audio_snap_times(const Axis& axis, const std::vector<vl_engine::lanes::LaneEntry>& items,
                                     const vl_engine::lanes::LaneKey& except) {
  std::vector<double> times = cut_times(axis);
  for (const auto& i : items) {
    if (i.key == except) continue;
    times.push_back(i.output_start_ms);
    times.push_back(i.output_start_ms + std::max(0.0, i.length_ms));
  }
  return times;
}

// A move's start snapped by its start, else by its end; the guide follows the snap.
double snap_move(double start, double length, std::span<const double> times, const editor::EditorView& ed,
                 const TimelineView& view, const Axis& axis, std::optional<float>& guide) {
  if (auto s = snap_time(times, ed.playhead, start, view, axis)) {
    guide = time_to_x(view, axis, *s);
    return *s;
  }
  if (auto e = snap_time(times, ed.playhead, start + length, view, axis)) {
    guide = time_to_x(view, axis, *e);
    return *e - length;
  }
  return start;
}

double snap_edge(double t, std::span<const double> times, const editor::EditorView& ed, const TimelineView& view,
                 const Axis& axis, std::optional<float>& guide) {
  if (auto s = snap_time(times, ed.playhead, t, view, axis)) {
    guide = time_to_x(view, axis, *s);
    return *s;
  }
  return t;
}

// Where a voice-over or music part lies on the audio block.
struct ItemPlace {
  double start_ms = 0, duration_ms = 0, file_offset_ms = 0;
  std::uint32_t row = 0;
};

// What a drag's steps read in a frame, and the snap guide they set.
struct DragFrame {
  const editor::EditorView& ed;
  const DragInput& in;
  const TimelineView& view;
  const Axis& axis;
  const DragPlace& place;
  std::optional<float>& guide;
};

// The neighbours the dragged entry may not cross on row `on_row`, with it as it was when the
// drag began.
vl_project::tracks::DragLimits drag_limits(const AudioDrag& d, const std::vector<vl_engine::lanes::LaneEntry>& items,
                                           const vl_engine::lanes::LaneKey& entry, std::uint32_t on_row) {
  auto others = items;
  for (auto& o : others)
    if (o.key == entry) {
      o.layer = on_row;
      o.output_start_ms = d.start_ms;
      o.length_ms = std::max(d.end_ms - d.start_ms, 0.0);
    }
  return vl_project::tracks::audio_drag_limits(others, entry);
}

// A move to the row under the pointer, snapped unless Shift is held: where it is wanted, else
// at the nearest free start there; none when that would run past the timeline's end.
std::optional<ItemPlace> moved_place(const AudioDrag& d, const std::vector<vl_engine::lanes::LaneEntry>& items,
                                     const vl_engine::lanes::LaneKey& entry, double t, const DragFrame& f) {
  const double length = d.end_ms - d.start_ms;
  double wanted = std::max(0.0, t - d.grab_ms);
  if (!f.in.shift) wanted = snap_move(wanted, length, audio_snap_times(f.axis, items, entry), f.ed, f.view, f.axis, f.guide);
  const double snapped = wanted;
  const auto to_row = target_row(f.in.pointer->y, f.place, snapshot_rows(d.step.before()));
  if (vl_project::tracks::audio_range_free(items, to_row, wanted, wanted + length, entry))
    return ItemPlace{wanted, length, d.file_offset_ms, to_row};
  const auto free = vl_project::tracks::nearest_free_start(items, to_row, length, wanted, entry);
  if (!free || *free + length > f.axis.output_duration_ms() + 0.5) return std::nullopt;
  if (*free != snapped) f.guide.reset();
  return ItemPlace{*free, length, d.file_offset_ms, to_row};
}

// A trim of the start (within the file's start and the neighbour before it, 200 ms short of the
// end at the most) or of the end (within the file, the timeline and the neighbour after it).
ItemPlace trimmed_place(const AudioDrag& d, std::uint32_t row, double t, double output_end,
                        const vl_project::tracks::DragLimits& limits) {
  if (d.kind == AudioGesture::Start) {
    const double lower = std::max(std::max(0.0, d.start_ms - d.file_offset_ms), limits.end_before.value_or(0.0));
    const double upper = d.end_ms - 200;
    const double start = clamp_or_keep(t, lower, upper, d.start_ms);
    return {start, d.end_ms - start, d.file_offset_ms + start - d.start_ms, row};
  }
  const double lower = d.start_ms + 200;
  const double upper = std::min({d.start_ms + d.file_length_ms - d.file_offset_ms, output_end,
                                 limits.start_after.value_or(kInfinity)});
  return {d.start_ms, clamp_or_keep(t, lower, upper, d.end_ms) - d.start_ms, d.file_offset_ms, row};
}

// The music part at its place, the parts written back; false when it was there already.
bool place_music_part(vl_project::Scene& scene, const std::vector<vl_project::MusicClip>& parts,
                      vl_project::MusicClip& part, const ItemPlace& at) {
  const vl_project::MusicClip before = part;
  part.output_start_ms = at.start_ms;
  part.duration_ms = at.duration_ms;
  part.file_offset_ms = at.file_offset_ms;
  part.layer = at.row;
  if (part == before) return false;
  vl_project::tracks::write_music_clips(scene, parts);
  return true;
}

// The voice-over at its place; false when it was there already.
bool place_voice_over(const AudioDrag& d, vl_project::VoiceOver& vo,
                      const std::vector<vl_engine::TimelineSegment>& segments, const ItemPlace& at) {
  const vl_project::VoiceOver before = vo;
  // Back at its first start it takes its first source time again, so a drag that returns
  // records nothing.
  const auto& was = d.step.before().scenes.front().voice_overs;
  const auto first = std::find_if(was.begin(), was.end(), [&](auto& v) { return v.id == vo.id; });
  if (at.start_ms == d.start_ms && first != was.end()) vo.source_start_ms = first->source_start_ms;
  else if (auto rec = vl_engine::timeline::locate(segments, at.start_ms)) vo.source_start_ms = *rec;
  vo.voiceover_duration_ms = at.duration_ms;
  vo.file_offset_ms = at.file_offset_ms;
  vo.layer = at.row;
  return vo != before;
}

}  // namespace

void move_clip_audio(AudioClipDrag& d, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& in,
                     const TimelineView& view, const DragPlace& place) {
  auto& scene = ed.project().scenes.front();
  auto clips = vl_project::tracks::read_audio_clips(scene);
  if (!clips) return;
  const auto it = std::find_if(clips->begin(), clips->end(), [&](const auto& c) { return c.id == d.clip_id; });
  if (it == clips->end()) return;
  const Axis axis(ed.session.segments);
  const auto& c0 = d.clip;
  const double speed = c0.effective_speed();
  const double length = c0.output_length();
  const auto items = vl_engine::lanes::audio_lane_items(ed.project(), ed.session.segments);
  const auto times = audio_snap_times(axis, items, {vl_engine::lanes::LaneKind::Clip, d.clip_id});
  const bool end_edge = d.kind == AudioGesture::End;
  const float edge_x = time_to_x(view, axis, end_edge ? c0.output_end_ms() : c0.output_start_ms);
  double t = x_to_time(view, axis, edge_x + (in.pointer->x - d.grab_x));

  vl_project::AudioClip next = *it;
  if (d.kind == AudioGesture::Move) {
    double start = std::max(0.0, t);
    if (!in.shift) start = std::max(0.0, snap_move(start, length, times, ed, view, axis, guide));
    const auto row = target_row(in.pointer->y, place, snapshot_rows(d.step.before()));
    if (vl_project::tracks::audio_range_free(*clips, row, start, start + length, d.clip_id)) {
      next.layer = row;
      next.output_start_ms = start;
    } else {
      guide.reset();
      if (auto free = vl_project::tracks::nearest_free_start(*clips, row, length, start, d.clip_id)) {
        next.layer = row;
        next.output_start_ms = *free;
      } else {
        next.layer = c0.layer;
        next.output_start_ms = c0.output_start_ms;
      }
    }
  } else {
    // The neighbours on the clip's row as they were when the drag began.
    auto at_start = *clips;
    for (auto& c : at_start)
      if (c.id == d.clip_id) c = c0;
    const auto limits = vl_project::tracks::audio_drag_limits(at_start, d.clip_id);
    if (!in.shift) t = snap_edge(t, times, ed, view, axis, guide);
    if (d.kind == AudioGesture::Start) {
      const double lower = std::max({0.0, c0.output_start_ms - c0.source_start_ms / speed,
                                     limits.end_before.value_or(0.0)});
      const double upper = c0.output_start_ms + (c0.source_end_ms - c0.source_start_ms) / speed - 50 / speed;
      const double start = clamp_or_keep(t, lower, upper, c0.output_start_ms);
      next.output_start_ms = start;
      next.source_start_ms = std::max(0.0, c0.source_start_ms + speed * (start - c0.output_start_ms));
    } else {
      const double lower = c0.output_start_ms + 50 / speed;
      const double upper = std::min(c0.output_start_ms + (ed.session.media.duration_ms - c0.source_start_ms) / speed,
                                    limits.start_after.value_or(kInfinity));
      const double end = clamp_or_keep(t, lower, upper, c0.output_end_ms());
      next.source_end_ms = c0.source_start_ms + speed * (end - c0.output_start_ms);
    }
  }
  if (next == *it) return;
  *it = next;
  vl_project::tracks::write_audio_clips(scene, clips);
  live_edit(ed, true);
}

void move_audio_item(AudioDrag& d, std::optional<float>& guide, const editor::EditorView& ed, const DragInput& in,
                     const TimelineView& view, const DragPlace& place) {
  auto& scene = ed.project().scenes.front();
  const auto& segments = ed.session.segments;
  const Axis axis(segments);
  const bool voice_over = d.key.kind == vl_engine::lanes::LaneKind::VoiceOver;
  const std::string& id = d.key.id;
  const vl_engine::lanes::LaneKey entry{voice_over ? vl_engine::lanes::LaneKind::VoiceOver : vl_engine::lanes::LaneKind::Music, id};

  vl_project::VoiceOver* vo = nullptr;
  std::vector<vl_project::MusicClip> parts;
  vl_project::MusicClip* part = nullptr;
  if (voice_over) {
    const auto it = std::find_if(scene.voice_overs.begin(), scene.voice_overs.end(), [&](auto& v) { return v.id == id; });
    if (it == scene.voice_overs.end()) return;
    vo = &*it;
  } else {
    parts = vl_engine::lanes::music_parts(ed.project(), segments);
    const auto it = std::find_if(parts.begin(), parts.end(), [&](auto& p) { return p.id == id; });
    if (it == parts.end()) return;
    part = &*it;
  }

  const auto items = vl_engine::lanes::audio_lane_items(ed.project(), segments);
  const auto self = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.key == entry; });
  const std::uint32_t layer = self != items.end() ? self->layer : (vo ? vo->layer : part->layer);
  const double t = x_to_time(view, axis, in.pointer->x);
  ItemPlace at;
  if (d.kind == AudioGesture::Move) {
    const auto moved = moved_place(d, items, entry, t, {ed, in, view, axis, place, guide});
    if (!moved) return;  // stays where it is this frame
    at = *moved;
  } else {
    at = trimmed_place(d, layer, t, axis.output_duration_ms(), drag_limits(d, items, entry, layer));
  }
  const bool changed = part ? place_music_part(scene, parts, *part, at) : place_voice_over(d, *vo, segments, at);
  if (changed) live_edit(ed, true);
}

}  // namespace vorelle::timeline
