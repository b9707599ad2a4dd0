/*
 * Turns recorded mouse and key events into a track of cursor samples, clicks, key presses and
 * carets, with times counted from `start_ms` and positions from the captured area's corner. Moves
 * and clicks merge into one sample list, which must be sorted before the spike filter because the
 * filter compares neighbours. The click list is built from the raw events, so the filter does not
 * touch it, and its order is reported rather than changed.
 */
#include "vl_engine/input_track.h"

#include "vl_core/total_order.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vl_engine {
namespace {

using vl_recording::InputEvent;

struct Origin {
  double x = 0;
  double y = 0;
};

// The captured area's corner in force at `process_time_ms`.
Origin origin_at(const CaptureBounds& bounds, const std::vector<OriginMove>& moves, double process_time_ms) {
  // `moves` must be sorted by time. With moves at 100 and 200, time 200 uses the second, 150 the
  // first, and 50 the corner from `bounds`.
  auto after = std::upper_bound(moves.begin(), moves.end(), process_time_ms,
                                [](double t, const OriginMove& m) { return t < m.time_ms; });
  if (after == moves.begin()) return {bounds.x, bounds.y};
  const OriginMove& m = *std::prev(after);
  return {m.x, m.y};
}

// A sample while it is built and filtered; the flags are dropped from the finished track.
struct FlaggedSample {
  CursorSample sample;
  bool is_press = false;
  bool is_release = false;
};

// "rightMouseDown" does not start with "mouse", so the right button's type is compared as a whole.
bool is_button_edge(std::string_view type, std::string_view suffix, std::string_view right_type) {
  return (type.starts_with("mouse") && type.ends_with(suffix)) || type == right_type;
}

// Names are only ever appended, so an index handed out earlier stays valid.
std::uint64_t cursor_index(std::vector<std::string>& names, std::string_view name) {
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<std::uint64_t>(it - names.begin());
  names.emplace_back(name);
  return names.size() - 1;
}

// The sum of both axes, not the straight line: from (0, 0) to (3, 4) it is 7.
double distance(const CursorSample& a, const CursorSample& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Drops each sample whose next two samples both lie farther than `threshold`: the pointer
// jumped away from it for good. A dropped press takes the next release with it.
std::vector<FlaggedSample> without_spikes(std::vector<FlaggedSample> samples, double threshold) {
  std::vector<FlaggedSample> kept;
  kept.reserve(samples.size());
  bool pending_release = false;
  const std::size_t n = samples.size();
  for (std::size_t i = 0; i < n; ++i) {
    const FlaggedSample& s = samples[i];
    // Comes before the distance test so that the release paired with a dropped press goes too,
    // wherever the pointer is by then.
    if (pending_release && s.is_release) {
      pending_release = false;
      continue;
    }
    // Compares with the next samples as recorded, even ones that are dropped themselves. At a
    // threshold of 100, x values 0, 500, 10, 12 lose only the 500: the 0 is near the 10, and the
    // last two have too few followers to be tested.
    if (i + 2 < n && distance(s.sample, samples[i + 1].sample) > threshold &&
        distance(s.sample, samples[i + 2].sample) > threshold) {
      pending_release = pending_release || s.is_press;
      continue;
    }
    kept.push_back(s);
  }
  return kept;
}

bool is_right_click(const InputEvent& e) {
  if (e.button == "right") return true;
  return std::string_view(e.type).starts_with("right");
}

}  // namespace

InputTrack analyse_input(const std::vector<InputEvent>& moves, const std::vector<InputEvent>& clicks,
                         const std::vector<InputEvent>& keystrokes, const CaptureBounds& bounds,
                         const std::vector<OriginMove>& origin_moves, double start_ms, double shake_threshold) {
  InputTrack track;

  std::vector<FlaggedSample> samples;
  samples.reserve(moves.size() + clicks.size());
  // Moves go in first, so the stable sort puts a move before a click of the same time.
  for (const auto* list : {&moves, &clicks}) {
    for (const InputEvent& e : *list) {
      if (!e.x || !e.y) continue;
      const Origin o = origin_at(bounds, origin_moves, e.process_time_ms);
      const std::uint64_t cursor = cursor_index(track.cursor_names, e.cursor_id ? *e.cursor_id : "arrow");
      samples.push_back({{*e.x - o.x, *e.y - o.y, cursor, e.process_time_ms - start_ms},
                         is_button_edge(e.type, "Down", "rightMouseDown"),
                         is_button_edge(e.type, "Up", "rightMouseUp")});
    }
  }
  vl::stable_sort_by_total_order(samples, [](const FlaggedSample& s) { return s.sample.time_ms; });
  // A threshold of 0 or less turns the filter off.
  if (shake_threshold > 0) samples = without_spikes(std::move(samples), shake_threshold);
  track.samples.reserve(samples.size());
  for (const FlaggedSample& s : samples) track.samples.push_back(s.sample);

  for (const InputEvent& e : clicks) {
    if (!e.x || !e.y) continue;
    const Origin o = origin_at(bounds, origin_moves, e.process_time_ms);
    track.clicks.push_back({e.process_time_ms - start_ms, *e.x - o.x, *e.y - o.y,
                            e.type == "mouseDown" || e.type == "rightMouseDown", is_right_click(e)});
  }

  // Times that are not numbers compare false either way, so they rule the order out.
  const auto out_of_order = std::adjacent_find(track.clicks.begin(), track.clicks.end(), [](const auto& a, const auto& b) {
    return !(a.time_ms <= b.time_ms);
  });
  // A single click forms no pair to compare, so its time needs the separate check for not being a
  // number.
  track.clicks_in_time_order =
      out_of_order == track.clicks.end() &&
      std::none_of(track.clicks.begin(), track.clicks.end(), [](const InputClick& c) { return std::isnan(c.time_ms); });

  for (const InputEvent& e : keystrokes) {
    const double time_ms = e.process_time_ms - start_ms;
    if (e.type == "keyDown") {
      track.key_presses.push_back({e.active_modifiers, e.character, e.key_code, time_ms, e.is_a_repeat.value_or(false)});
    }
    if (!e.caret_x || !e.caret_y) continue;
    const Origin o = origin_at(bounds, origin_moves, e.process_time_ms);
    const double dx = *e.caret_x - o.x;
    const double dy = *e.caret_y - o.y;
    // Carets come from any keystroke event that carries a position, not just key-down ones. Those
    // outside the captured area are dropped; its edges count as inside.
    if (dx >= 0 && dx <= bounds.width && dy >= 0 && dy <= bounds.height) track.carets.push_back({time_ms, dx, dy});
  }
  vl::stable_sort_by_total_order(track.carets, &CaretSample::time_ms);
  return track;
}

}  // namespace vl_engine
