#pragma once
// The row edits of the audio lanes, over any kind of lane item: detached clips, and the lane
// entries that stand for voice-overs and music parts beside them. An item has `layer`,
// `output_start_ms`, `output_length()` and `output_end_ms()`; `lane_name(item)` (found beside
// the item's type) is what tells it from the others, so items of different kinds may share an
// id. Spans use the item's own length, so a clip with a broken speed is placed like a very
// slow one, never at infinity.

#include "vl_core/total_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vl_project::tracks {

namespace rows_detail {

template <class Item>
bool overlaps(const Item& c, double start, double end) {
  return c.output_start_ms < end && start < c.output_end_ms();
}

template <class Item, class Name>
Item* find(std::vector<Item>& items, const Name& name) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& c) { return lane_name(c) == name; });
  return it == items.end() ? nullptr : &*it;
}

inline double not_below_zero(double ms) { return ms > 0 ? ms : 0; }  // NaN gives 0 too

}  // namespace rows_detail

// The items of `layer` other than `except`, by start.
template <class Item, class Name>
std::vector<const Item*> audio_clips_on_layer(const std::vector<Item>& items, std::uint32_t layer, const Name& except) {
  std::vector<const Item*> on_layer;
  for (const Item& c : items)
    if (c.layer == layer && !(lane_name(c) == except)) on_layer.push_back(&c);
  vl::stable_sort_by_total_order(on_layer.begin(), on_layer.end(), [](const Item* c) { return c->output_start_ms; });
  return on_layer;
}

// True when no item of the layer (but `except`) overlaps [start, end); touching is free.
template <class Item, class Name>
bool audio_range_free(const std::vector<Item>& items, std::uint32_t layer, double start_ms, double end_ms,
                      const Name& except) {
  const auto on_layer = audio_clips_on_layer(items, layer, except);
  return std::none_of(on_layer.begin(), on_layer.end(),
                      [&](const Item* c) { return rows_detail::overlaps(*c, start_ms, end_ms); });
}

// Where a dragged item must stop: the latest end of the items of its layer that start before it,
// and the earliest start of those that end after it.
struct DragLimits {
  std::optional<double> end_before;
  std::optional<double> start_after;
};
template <class Item, class Name>
DragLimits audio_drag_limits(const std::vector<Item>& items, const Name& name) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& c) { return lane_name(c) == name; });
  if (it == items.end()) return {};
  DragLimits limits;
  for (const Item* other : audio_clips_on_layer(items, it->layer, name)) {
    if (other->output_start_ms < it->output_start_ms)
      limits.end_before = std::max(limits.end_before.value_or(-std::numeric_limits<double>::infinity()),
                                   other->output_end_ms());
    if (other->output_end_ms() > it->output_end_ms())
      limits.start_after = std::min(limits.start_after.value_or(std::numeric_limits<double>::infinity()),
                                    other->output_start_ms);
  }
  return limits;
}

// The start nearest to `wanted_ms` (raised to 0) at which an item of `length_ms` fits on the
// layer; none only when the length is not a number.
template <class Item, class Name>
std::optional<double> nearest_free_start(const std::vector<Item>& items, std::uint32_t layer, double length_ms,
                                         double wanted_ms, const Name& except) {
  if (std::isnan(length_ms)) return std::nullopt;
  const double wanted = rows_detail::not_below_zero(wanted_ms);
  double gap_start = 0;
  std::optional<double> best;
  auto consider = [&](double candidate) {
    if (!best || std::abs(candidate - wanted) < std::abs(*best - wanted)) best = candidate;
  };
  for (const Item* q : audio_clips_on_layer(items, layer, except)) {
    if (length_ms <= q->output_start_ms - gap_start + 0.000001)
      consider(std::clamp(wanted, gap_start, std::max(q->output_start_ms - length_ms, gap_start)));
    gap_start = std::max(gap_start, q->output_end_ms());
  }
  consider(std::max(wanted, gap_start));
  return best;
}

// Moves the item to `layer` at `wanted_ms`, or at the nearest free start when that is taken.
template <class Item, class Name>
bool place_audio_clip(std::vector<Item>& items, const Name& name, std::uint32_t layer, double wanted_ms) {
  Item* item = rows_detail::find(items, name);
  if (item == nullptr) return false;
  const double length = item->output_length();
  double start = rows_detail::not_below_zero(wanted_ms);
  if (!audio_range_free(items, layer, start, start + length, name)) {
    const auto free = nearest_free_start(items, layer, length, start, name);
    if (!free) return false;
    start = *free;
  }
  item->layer = layer;
  item->output_start_ms = start;
  return true;
}

// Renumbers the layers in use to 0, 1, 2, ... keeping their order.
template <class Item>
void compact_audio_layers(std::vector<Item>& items) {
  std::vector<std::uint32_t> layers;
  for (const Item& c : items) layers.push_back(c.layer);
  std::sort(layers.begin(), layers.end());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  for (Item& c : items)
    c.layer = static_cast<std::uint32_t>(std::lower_bound(layers.begin(), layers.end(), c.layer) - layers.begin());
}

// Moves the item `delta` layers down (up when negative), at most to a new lane below the last;
// returns its layer after renumbering.
template <class Item, class Name>
std::optional<std::uint32_t> shift_audio_layer(std::vector<Item>& items, const Name& name, int delta) {
  std::int64_t bottom = 0;
  for (const Item& c : items) bottom = std::max<std::int64_t>(bottom, std::int64_t{c.layer} + 1);
  Item* item = rows_detail::find(items, name);
  if (item == nullptr) return std::nullopt;
  const auto target = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t{item->layer} + delta, 0, bottom));
  if (!place_audio_clip(items, name, target, item->output_start_ms)) return std::nullopt;
  compact_audio_layers(items);
  return rows_detail::find(items, name)->layer;
}

}  // namespace vl_project::tracks
