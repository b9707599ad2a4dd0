#pragma once
// Finding an item of the project by its id, and the collision test of the layer tools. Ids
// are equal when they have the same bytes: case counts and nothing is trimmed.

#include "vl_project/tracks.h"

#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <string_view>

namespace vl_agent::tools {

// The first item of `items` whose `id` equals `id` (zooms, masks, voice-overs, audio lane
// items), or null; a pointer into `items`, const when `items` is.
template <std::ranges::range Items>
auto find_by_id(Items& items, std::string_view id) -> decltype(&*std::ranges::begin(items)) {
  for (auto& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace vl_agent::tools

namespace vl_agent::layers {

// The index of the first clip of the track with that id.
std::optional<std::size_t> clip_index(std::span<const vl_project::Clip> clips, std::string_view id);

// True when a clip of the track other than those with `id` shares time with [from_ms, to_ms):
// its output span (Clip::output_length: a backwards source range has no length, a speed at or
// below 0 counts as 0.01) ends after `from_ms` and starts before `to_ms`. Touching edges do not
// collide, and a comparison with NaN never does.
bool overlaps_other_clip(std::span<const vl_project::Clip> clips, std::string_view id, double from_ms, double to_ms);

}  // namespace vl_agent::layers
