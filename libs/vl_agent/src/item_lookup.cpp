/*
 * Finds clips by id and tests time ranges for collisions.
 */
#include "vl_agent/item_lookup.h"

#include <algorithm>

namespace vl_agent::layers {

std::optional<std::size_t> clip_index(std::span<const vl_project::Clip> clips, std::string_view id) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].id == id) return i;
  return std::nullopt;
}

// Ranges that only touch do not overlap: 1000 to 2000 is free beside 2000 to 3000. The clip named
// `id` is skipped, so a moved clip cannot collide with itself.
bool overlaps_other_clip(std::span<const vl_project::Clip> clips, std::string_view id, double from_ms, double to_ms) {
  return std::ranges::any_of(clips, [&](const vl_project::Clip& clip) {
    return clip.id != id && clip.output_end_ms() > from_ms && to_ms > clip.output_start_ms;
  });
}

}  // namespace vl_agent::layers
