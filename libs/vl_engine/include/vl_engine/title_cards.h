#pragma once
// Title cards (slices that show one still moment of the recording for a set time, with a title
// clip over them) and the shift of the items placed on the timeline that keeps them with the
// footage when a card adds or removes time. These change the scene they are given.

#include "vl_project/scene.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vl_engine::tracks {

inline constexpr double kShortestCardMs = 500;
inline constexpr std::string_view kNewCardBackground = "#0f1220";
// Items that start no more than this before a time count as starting at it.
inline constexpr double kItemStartToleranceMs = 0.5;

// Inserts a card of max(length, 500) ms (500 for NaN) before the slice at `index` (at the end
// for an index at or past the count), showing that slice's start (or the last slice's end),
// and moves everything placed from the card's start on later by its length. Returns the
// card's timeline start.
double insert_card_slice(vl_project::Scene& scene, std::size_t index, double length_ms);

// insert_card_slice with the card's background, a 600 ms crossfade into a following recorded
// slice that has no transition of its own, and a centred title clip spanning the card on a
// text track. Returns the title clip's id; none, with the scene unchanged, when the stored
// tracks cannot be read (the clip would have nowhere to go without losing them).
std::optional<std::string> add_title_card(vl_project::Scene& scene, std::size_t index, std::string_view text,
                                          double length_ms);

// Removes the card at `index` and moves the items after it earlier by its length (those inside
// it gather at its start). Its title clip stays. False when the slice is not a card.
bool remove_title_card(vl_project::Scene& scene, std::size_t index);

// Sets the card's length to max(length, 500), moves the items after its old end, and stretches
// its title clip (an unpinned text clip starting and ending within 0.5 ms of the card) to match.
void set_card_duration(vl_project::Scene& scene, std::size_t index, double length_ms);

// Moves every audio clip and every clip not pinned to the recording (no `link`) that starts at
// or after time - 0.5 by delta: to max(start + delta, min(time, start)), so a negative delta
// gathers the items of the removed time at `time`. Stored lists that cannot be read are left
// as they are.
void shift_items_after(vl_project::Scene& scene, double time_ms, double delta_ms);

}  // namespace vl_engine::tracks
