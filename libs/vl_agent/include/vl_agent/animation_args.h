#pragma once
// The entrance and exit animations of titles and overlays as the layer tools take them:
// anim_in and anim_out name one of the animations, anim_ms sets the length of both.

#include "vl_json/value.h"
#include "vl_project/tracks.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vl_core/result.h"

namespace vl_agent::layers {

// The animation names, in the order the tool definitions offer them and the errors list them.
inline constexpr std::array<std::string_view, 10> kTitleAnimations = {
    "none", "fade", "blur", "words", "rise", "zoom", "slide-left", "slide-right", "slide-up", "slide-down"};
std::span<const std::string_view> title_animations();

inline constexpr double kDefaultAnimationMs = 450;
inline constexpr double kMinAnimationMs = 100;
inline constexpr double kMaxAnimationMs = 2000;

// What one anim_in or anim_out argument asks for.
struct AnimationChoice {
  bool given = false;                        // false: the clip's animation stays as it is
  std::optional<vl_project::ClipAnim> anim;  // when given: the new animation; none removes it
};

// The argument `name` read against kTitleAnimations: missing or no text is not given, "none" is
// no animation, any other name that animation with the default length; an unknown name fails
// with "unknown {name} {value} (none, fade, ...)".
vl::Result<AnimationChoice, std::string> read_animation_choice(const vl_json::Value& args,
                                                               std::string_view name);

// Applies anim_in, anim_out, then anim_ms (clamped into 100..2000, setting the length of each
// animation the clip has by then) to `clip`. Each step changes the clip as soon as it has read
// its argument, so an error leaves the earlier steps applied; naming an animation resets its
// length to 450 ms unless anim_ms comes in the same call.
vl::Result<void, std::string> read_animation(vl_project::Clip& clip, const vl_json::Value& args);

}  // namespace vl_agent::layers
