/*
 * Runs a layer item's drag from press to release. begin_layer_drag stores the starting values; on
 * a held frame apply_layer_drag turns the pointer time into a place with propose, checks it with
 * passes and writes it with place. The proposal and the group's shift are computed from the stored
 * start, while conflicts are checked against the tracks as they stand now. Changes reach the
 * project live, and the release commits the gesture that was begun before the first of them.
 */
#include "app/editor/panels/timeline/layer_drag.h"

#include "app/editor/editor_view.h"
#include "vl_project/media.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <utility>

namespace vorelle::timeline {
namespace {

// Trims leave at least this much output time between the item's two edges.
constexpr double kShortestMs = 200;
constexpr double kTouchMs = 0.5;

// The floor keeps the divisions by the rate finite when a stored speed is zero or negative.
double rate(const vl_project::Clip& c) { return std::max(c.speed, 0.01); }

double start_or_stored(const vl_project::Clip& c, std::span<const vl_engine::TimelineSegment> segments) {
  return timeline_start(c, segments).value_or(c.output_start_ms);
}

// The track holding an item with the id, or null.
const vl_project::Track* track_of(const std::vector<vl_project::Track>& tracks, const std::string& id) {
  for (const auto& t : tracks)
    if (std::any_of(t.clips.begin(), t.clips.end(), [&](const auto& c) { return c.id == id; })) return &t;
  return nullptr;
}

// Whether an item of the track outside `moving` overlaps [start, end] by more than the touch
// tolerance. Pinned items whose moment is cut out take no room.
bool conflicts(const vl_project::Track& track, const std::vector<std::string>& moving, double start, double end,
               std::span<const vl_engine::TimelineSegment> segments) {
  for (const auto& r : track.clips) {
    if (std::find(moving.begin(), moving.end(), r.id) != moving.end()) continue;
    const auto r_start = timeline_start(r, segments);
    if (!r_start) continue;
    const double r_end = *r_start + r.output_length();
    // With a neighbour at 1000 to 2000 ms, an item starting at 1999.6 only touches it, while one
    // starting at 1999 conflicts.
    if (!(end <= *r_start + kTouchMs || start >= r_end - kTouchMs)) return true;
  }
  return false;
}

// A title card under the new start unpins the item; otherwise a pin moves to the recording's
// moment under it.
void re_pin(vl_project::Clip& clip, double x, std::span<const vl_engine::TimelineSegment> segments) {
  // The index lookup below needs a segment to return, so without segments a pin stays as it is.
  if (segments.empty()) return;
  const auto& under = segments[vl_engine::timeline::segment_index_at(segments, std::max(x, 0.0))];
  if (under.is_title_card) {
    clip.link.reset();
    return;
  }
  if (!clip.link) return;
  // When locate finds no recording moment, the old pin is kept.
  if (const auto source = vl_engine::timeline::locate(segments, x)) clip.link->source_ms = *source;
}

void place(const editor::EditorView& ed, const LayerDrag& drag, const LayerPlace& p) {
  const auto& segments = ed.session.segments;
  vl_project::Scene& scene = ed.project().scenes.front();
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  const std::vector<vl_project::Track> before = tracks;
  // The pointers returned lead into the local `tracks`, so they hold only until it is moved into
  // write_tracks.
  const auto find = [&](const std::string& id) -> vl_project::Clip* {
    for (auto& t : tracks)
      for (auto& c : t.clips)
        if (c.id == id) return &c;
    return nullptr;
  };
  if (auto* c = find(drag.item_id)) {
    c->output_start_ms = p.start_ms;
    re_pin(*c, p.start_ms, segments);
    c->source_start_ms = p.source_start_ms;
    c->source_end_ms = p.source_end_ms;
  }
  // Measured from the start of the drag: an item that began at 1000 and is now at 1500 shifts a
  // member that began at 3000 to 3500. Using the current starts would add the shift again every
  // frame.
  const double delta = p.start_ms - drag.item.output_start_ms;
  for (const auto& m : drag.group) {
    auto* c = find(m.id);
    if (!c) continue;
    // passes lets a member start up to 0.5 ms before 0, and this brings it back to the timeline's
    // start.
    c->output_start_ms = std::max(m.output_start_ms + delta, 0.0);
    re_pin(*c, c->output_start_ms, segments);
  }
  if (tracks == before) return;  // a pointer held still rebuilds nothing
  vl_project::tracks::write_tracks(scene, std::move(tracks));
  ed.live_changed();
}

}  // namespace

std::vector<vl_project::Track> layer_tracks(const vl_project::Scene& scene) {
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  std::erase_if(tracks, [](const auto& t) { return !vl_project::tracks::is_layer_track(t); });
  return tracks;
}

void begin_layer_drag(const editor::EditorView& ed, std::optional<LayerDrag>& slot, const vl_project::Clip& item,
                      LayerDragMode mode, double grab_offset_ms,
                      bool alone) {
  const auto& segments = ed.session.segments;
  const vl_project::Scene& scene = ed.project().scenes.front();
  LayerDrag drag;
  drag.item = item;
  drag.item.output_start_ms = start_or_stored(item, segments);
  if (item.media) {
    // Only a video gets a length. For other items it stays empty, which propose reads as no limit
    // from the media.
    for (const auto& m : vl_project::tracks::read_media(scene))
      if (m.id == *item.media && m.kind == vl_project::MediaKind::Video) drag.media_length_ms = m.duration_ms;
  }
  // The project is copied before place can write to it, so the commit has the state from before
  // the drag.
  drag.gesture.begin(ed.project());
  drag.item_id = item.id;
  if (mode == LayerDragMode::Move && !alone) {
    const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
    const std::vector<std::string> ids = vl_project::tracks::group_members(tracks, item.id);
    for (const auto& t : tracks)
      for (const auto& c : t.clips)
        if (c.id != item.id && std::find(ids.begin(), ids.end(), c.id) != ids.end()) {
          // The clip is copied, so later frames work from its starting values even as the live one
          // moves.
          drag.group.push_back(c);
          drag.group.back().output_start_ms = start_or_stored(c, segments);
        }
  }
  // A trim puts the edge at the pointer itself, so it has no offset to subtract.
  drag.grab_offset_ms = mode == LayerDragMode::Move ? grab_offset_ms : 0;
  drag.mode = mode;
  drag.alone = alone;
  slot = std::move(drag);
}

std::optional<LayerPlace> propose(const LayerDrag& drag, double t, double timeline_end_ms) {
  const vl_project::Clip& c = drag.item;
  const double s0 = c.output_start_ms, a0 = c.source_start_ms, b0 = c.source_end_ms, v = rate(c);
  // The source span is divided by the speed: 4000 ms of source at speed 2 fills 2000 ms of the
  // timeline.
  const double len = std::max(0.0, b0 - a0) / v, e0 = s0 + len, T = timeline_end_ms;
  const auto within = [](double lower, double upper, double x) -> std::optional<double> {
    if (lower > upper) return std::nullopt;
    return std::min(upper, std::max(lower, x));
  };
  switch (drag.mode) {
    case LayerDragMode::Move:
      // An item longer than the timeline makes T - len negative; the bound then becomes 0 and the
      // item stays at the start.
      return LayerPlace{std::min(std::max(T - len, 0.0), std::max(t - drag.grab_offset_ms, 0.0)), a0, b0};
    case LayerDragMode::TrimStart: {
      const double upper = e0 - kShortestMs;
      if (drag.media_length_ms) {
        // The lower bound is where the source would reach 0. With s0 = 1000, a0 = 500 and speed 2
        // that is 750; a drag to 1200 moves the source start to 900, which leaves the end in
        // place.
        const auto s = within(std::max(s0 - a0 / v, 0.0), upper, t);
        if (!s) return std::nullopt;
        return LayerPlace{*s, a0 + (*s - s0) * v, b0};
      }
      // No media to run out of: the item starts at source 0 and keeps its end at any speed.
      const auto s = within(0, upper, t);
      if (!s) return std::nullopt;
      return LayerPlace{*s, 0, (e0 - *s) * v};
    }
    case LayerDragMode::TrimEnd: {
      // A video also stops where its media runs out: with s0 = 1000, a0 = 1000, speed 2 and 5000
      // ms of media, the end can reach 3000 at most, or T if that is earlier.
      const double upper = drag.media_length_ms ? std::min(s0 + (*drag.media_length_ms - a0) / v, T) : T;
      const auto e = within(s0 + kShortestMs, upper, t);
      if (!e) return std::nullopt;
      // The inverse of the length calculation: in that example an end at 2500 gives a source end
      // of 1500 * 2 + 1000 = 4000.
      return LayerPlace{s0, a0, (*e - s0) * v + a0};
    }
  }
  return std::nullopt;
}

bool passes(const LayerDrag& drag, const LayerPlace& place, const std::vector<vl_project::Track>& tracks,
            std::span<const vl_engine::TimelineSegment> segments, double timeline_end_ms) {
  const double end = place.start_ms + std::max(0.0, place.source_end_ms - place.source_start_ms) / rate(drag.item);
  std::vector<std::string> moving{drag.item_id};
  const bool grouped = drag.mode == LayerDragMode::Move && !drag.group.empty();
  if (grouped) {
    const double delta = place.start_ms - drag.item.output_start_ms;
    // The ids are collected in full before the first check, so members that move together do not
    // block one another.
    for (const auto& m : drag.group) moving.push_back(m.id);
    for (const auto& m : drag.group) {
      const double start = m.output_start_ms + delta, stop = start + m.output_length();
      if (start < -kTouchMs || stop > timeline_end_ms + kTouchMs) return false;
      // A member found in none of the given tracks has no row to conflict with, so only its
      // timeline bounds count.
      if (const auto* t = track_of(tracks, m.id); t && conflicts(*t, moving, start, stop, segments)) return false;
    }
  }
  const auto* own = track_of(tracks, drag.item_id);
  // The item's own timeline bounds are not checked here, because propose has already applied them.
  return !own || !conflicts(*own, moving, place.start_ms, end, segments);
}

bool apply_layer_drag(const editor::EditorView& ed, std::optional<LayerDrag>& slot, bool button_down, std::optional<double> pointer_time) {
  if (!slot) return false;
  // The drag is taken out first, so the slot is already empty while commit runs; a drag that goes
  // on is moved back at the end.
  LayerDrag drag = std::move(*slot);
  slot.reset();
  if (!button_down) {
    drag.gesture.commit(ed);
    return false;
  }
  // Without a pointer time, or with a refused place, the item stays where it is and the drag still
  // goes on.
  if (pointer_time) {
    const double end = ed.actions.timeline_end();
    if (const auto p = propose(drag, *pointer_time, end);
        p && passes(drag, *p, layer_tracks(ed.project().scenes.front()), ed.session.segments, end))
      place(ed, drag, *p);
  }
  slot = std::move(drag);
  return true;
}

}  // namespace vorelle::timeline
