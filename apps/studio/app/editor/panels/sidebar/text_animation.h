#pragma once
// The drop-down that picks how a layer item comes in or leaves: the kinds of animation with
// their labels, which of them a drop-down offers, and the value a choice stores.

#include "ui/context.h"
#include "vl_project/value_records.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vorelle::sidebar {

struct AnimationKind {
  std::string_view value, label;
};
// In the order the drop-down lists them; "none" is never stored, it removes the animation.
extern const std::array<AnimationKind, 10> ANIMATION_KINDS;

inline constexpr double kFirstAnimationMs = 450;

// What one frame of the drop-down asks: nothing (unchanged), or the animation to store, where
// an empty inner value removes it.
using AnimationEdit = std::optional<std::optional<vl_project::ClipAnim>>;

// The kinds the drop-down `id` lists: "words" only for a title's entrance (an id of at least two
// characters ending in "in").
std::vector<AnimationKind> offered_animations(std::string_view id, bool is_title);
// The face of the closed drop-down: the label of the stored kind, "None" for no animation or a
// kind the list does not know.
std::string_view animation_label(const std::optional<vl_project::ClipAnim>& current);
// A click on the row of `value`: the ticked row changes nothing; a new kind keeps the length
// the item had at that end, else starts at 450 ms.
AnimationEdit choose_animation(const std::optional<vl_project::ClipAnim>& current, std::string_view value);

AnimationEdit text_animation_choice(ui::Context& ctx, std::string_view id,
                                    const std::optional<vl_project::ClipAnim>& current, bool is_title);

}  // namespace vorelle::sidebar
