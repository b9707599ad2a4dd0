/*
 * Inserts, removes and resizes title cards, which are slices that take output time but no source
 * time, and keeps audio and track items in step with what follows. Each edit measures the timeline
 * before changing the slices, then passes the time and the change in length to shift_items_after.
 * Adding a card also lays a text clip over it, and resizing stretches the text clips that covered
 * the old card.
 */
#include "vl_engine/title_cards.h"

#include "vl_core/at_least.h"
#include "vl_core/log.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_clips.h"
#include "vl_project/ids.h"
#include "vl_project/new_items.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::tracks {
namespace {

constexpr std::string_view kLog = "vl_engine::tracks";
constexpr double kCardTitleSizeRatio = 0.08;
constexpr double kCardCrossfadeMs = 600;

// A NaN length fails the comparison and becomes the shortest one too.
double card_length(double length_ms) { return length_ms > kShortestCardMs ? length_ms : kShortestCardMs; }

// The new start of an item that starts at `start`, or false when it stays.
bool shift_start(double& start, double time_ms, double delta_ms) {
  // Items before the time, beyond the tolerance, stay; so does a NaN start.
  if (!(start >= time_ms - kItemStartToleranceMs)) return false;
  // A move to the left stops at `time_ms`. With time 5000 and delta -2000, a start of 8000 becomes
  // 6000, but 6000 becomes 5000 rather than 4000.
  const double moved = std::max(start + delta_ms, std::min(time_ms, start));
  if (moved == start) return false;
  start = moved;
  return true;
}

vl_project::Slice new_card_slice(double source_ms, double length_ms) {
  vl_project::Slice s;
  s.id = vl_project::new_id();
  s.time_scale = 1;
  s.source_start_ms = source_ms;
  s.source_end_ms = source_ms;
  s.card = vl_project::Card{card_length(length_ms), std::nullopt};
  return s;
}

}  // namespace

void shift_items_after(vl_project::Scene& scene, double time_ms, double delta_ms) {
  if (auto stored = vl_project::tracks::read_audio_clips_for_edit(scene); stored && *stored) {
    auto clips = std::move(**stored);
    bool moved = false;
    // shift_start stands before `|| moved` because the short circuit would otherwise skip every
    // clip after the first one moved.
    for (vl_project::AudioClip& c : clips) moved = shift_start(c.output_start_ms, time_ms, delta_ms) || moved;
    if (moved) vl_project::tracks::write_audio_clips(scene, clips);
  }
  if (auto tracks = vl_project::tracks::read_tracks_for_edit(scene)) {
    bool moved = false;
    // Clips with a link are passed over and keep their stored start.
    for (vl_project::Track& t : *tracks)
      for (vl_project::Clip& c : t.clips)
        if (!c.link) moved = shift_start(c.output_start_ms, time_ms, delta_ms) || moved;
    if (moved) vl_project::tracks::write_tracks(scene, std::move(*tracks));
  }
}

// Returns the output time where the card starts. An index past the end appends the card, and an
// empty scene puts it at 0.
double insert_card_slice(vl_project::Scene& scene, std::size_t index, double length_ms) {
  const auto segments = timeline::build_segments(scene.slices);
  const std::size_t n = scene.slices.size();
  const std::size_t k = std::min(index, n);
  double start = 0;
  double source_ms = 0;
  // The card takes its source position from the slice it pushes back, or from the end of the last
  // slice when appended.
  if (k < n) {
    start = segments[k].output_start_ms;
    source_ms = scene.slices[k].source_start_ms;
  } else if (n > 0) {
    start = segments.back().output_end_ms;
    source_ms = scene.slices.back().source_end_ms;
  }
  scene.slices.insert(scene.slices.begin() + static_cast<std::ptrdiff_t>(k), new_card_slice(source_ms, length_ms));
  // Uses the same raised length as the card itself, so items move by exactly the time it takes.
  shift_items_after(scene, start, card_length(length_ms));
  return start;
}

std::optional<std::string> add_title_card(vl_project::Scene& scene, std::size_t index, std::string_view text,
                                          double length_ms) {
  // Checked before any change, so that unreadable tracks do not leave a card without its title.
  if (auto readable = vl_project::tracks::read_tracks_for_edit(scene); !readable) {
    vl::log::warn(kLog, "no title card added: the stored tracks cannot be read: " + readable.error().text());
    return std::nullopt;
  }
  const double start = insert_card_slice(scene, index, length_ms);
  // The list is now one longer, so this finds the place the insertion used: with 3 slices and
  // index 9, the card went to 3 and min(9, 4 - 1) is 3.
  const std::size_t k = std::min(index, scene.slices.size() - 1);
  vl_project::Card& card = *scene.slices[k].card;
  card.background = std::string(kNewCardBackground);
  const double length = std::max(card.duration_ms, 0.0);
  // The crossfade goes on the slice after the card, because a transition plays at the start of its
  // own slice. One already set is kept.
  if (k + 1 < scene.slices.size()) {
    vl_project::Slice& next = scene.slices[k + 1];
    if (!next.card && !next.transition) next.transition = vl_project::Transition{"crossfade", kCardCrossfadeMs};
  }
  // Made after the card's shift, so that it is not moved by it.
  vl_project::Clip clip = vl_project::tracks::new_title_clip(start, length, std::string(text));
  if (clip.text) {
    clip.text->align = "center";
    clip.text->size_ratio = kCardTitleSizeRatio;
    clip.text->position01 = vl_project::Point{0.5, 0.5};
  }
  std::string id = clip.id;
  auto tracks = vl_project::tracks::read_tracks_for_edit(scene);  // readable: the shift wrote what it read
  if (!tracks) return std::nullopt;
  vl_project::tracks::add_overlay_clip(*tracks, std::move(clip));
  vl_project::tracks::write_tracks(scene, std::move(*tracks));
  return id;
}

bool remove_title_card(vl_project::Scene& scene, std::size_t index) {
  if (index >= scene.slices.size() || !scene.slices[index].card) return false;
  const auto segments = timeline::build_segments(scene.slices);
  // Read before the erase, while the card still has a segment.
  const double a = segments[index].output_start_ms;
  const double b = segments[index].output_end_ms;
  scene.slices.erase(scene.slices.begin() + static_cast<std::ptrdiff_t>(index));
  // Items that started during the card end up at its old start, not before it.
  shift_items_after(scene, a, -(b - a));
  return true;
}

void set_card_duration(vl_project::Scene& scene, std::size_t index, double length_ms) {
  const auto segments = timeline::build_segments(scene.slices);
  if (index >= segments.size() || !segments[index].is_title_card) return;
  const double b = segments[index].output_start_ms;
  const double c = segments[index].output_end_ms;
  const double old = c - b;
  const double x = card_length(length_ms);
  scene.slices[index].card->duration_ms = x;
  // Shifts from the end of the shorter of the two lengths. Growing from 2000 to 3000 moves items
  // from b + 2000 on by 1000; shrinking from 3000 to 1000 pulls items from b + 1000 on back by up
  // to 2000, but not past that point.
  shift_items_after(scene, b + (std::isnan(old) ? x : std::min(x, old)), x - old);

  // Read again, since the shift may have written new tracks.
  auto tracks = vl_project::tracks::read_tracks_for_edit(scene);
  if (!tracks) return;
  bool stretched = false;
  for (vl_project::Track& t : *tracks)
    for (vl_project::Clip& clip : t.clips) {
      if (clip.link || !clip.text) continue;
      // Only a text clip that matched the old card at both ends follows its new length; `c` is
      // still the old end.
      if (!(std::fabs(clip.output_start_ms - b) < kItemStartToleranceMs &&
            std::fabs(clip.output_end_ms() - c) < kItemStartToleranceMs))
        continue;
      // Source length is output length times speed: at a playable speed of 2, a 3000 ms card needs
      // 6000 ms.
      clip.source_end_ms = clip.source_start_ms + vl::playable_speed(clip.speed) * x;
      stretched = true;
    }
  if (stretched) vl_project::tracks::write_tracks(scene, std::move(*tracks));
}

}  // namespace vl_engine::tracks
