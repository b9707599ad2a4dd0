/*
 * Small shared helpers for edits: they tidy the track and zoom lists after a change and supply a
 * default title card colour and the layout names as JSON.
 */
#include "vl_agent/edit_helpers.h"

#include "vl_engine/title_cards.h"

#include <algorithm>
#include <compare>

namespace vl_agent::layers {

// Only empty text tracks and empty video tracks with the "overlay" role go; a track of another
// kind or role stays even without clips.
void drop_empty_tracks(std::vector<vl_project::Track>& tracks) {
  std::erase_if(tracks, [](const vl_project::Track& t) {
    if (!t.clips.empty()) return false;
    return t.kind == vl_project::ItemTrackKind::Text ||
           (t.kind == vl_project::ItemTrackKind::Video && t.role == "overlay");
  });
}

std::string title_card_background(const std::optional<std::string>& colour) {
  return colour ? *colour : std::string(vl_engine::tracks::kNewCardBackground);
}

}  // namespace vl_agent::layers

namespace vl_agent::tools {

void sort_zooms(std::vector<vl_project::Zoom>& zooms) {
  std::ranges::stable_sort(zooms, [](const vl_project::Zoom& a, const vl_project::Zoom& b) {
    // strong_order ranks NaN too, which a plain `<` could not do consistently, and the stable sort
    // keeps zooms with equal starts in their stored order.
    return std::strong_order(a.source_start_ms, b.source_start_ms) < 0;
  });
}

}  // namespace vl_agent::tools

namespace vl_agent::items {

vl_json::Value layout_kinds() {
  vl_json::Array kinds;
  kinds.reserve(kLayoutKinds.size());
  for (std::string_view kind : kLayoutKinds) kinds.emplace_back(kind);
  return vl_json::Value(std::move(kinds));
}

}  // namespace vl_agent::items
