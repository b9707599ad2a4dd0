/*
 * Reads the animation arguments of a tool call and applies them to a clip, keeping apart "not
 * mentioned", "none" and a named animation.
 */
#include "vl_agent/animation_args.h"

#include "vl_agent/tool_args.h"

#include <algorithm>

namespace vl_agent::layers {

std::span<const std::string_view> title_animations() { return kTitleAnimations; }

// With no value the default choice comes back, and the caller leaves the clip as it was; "none" is
// `given` without an animation, which removes the present one.
vl::Result<AnimationChoice, std::string> read_animation_choice(const vl_json::Value& args,
                                                               std::string_view name) {
  auto choice = tools::optional_choice(args, name, kTitleAnimations);
  if (!choice) return vl::Err(std::move(choice).error());
  if (!*choice) return AnimationChoice{};
  if (**choice == "none") return AnimationChoice{.given = true, .anim = std::nullopt};
  return AnimationChoice{.given = true, .anim = vl_project::ClipAnim{std::move(**choice), kDefaultAnimationMs}};
}

vl::Result<void, std::string> read_animation(vl_project::Clip& clip, const vl_json::Value& args) {
  const std::pair<std::string_view, std::optional<vl_project::ClipAnim> vl_project::Clip::*> sides[] = {
      {"anim_in", &vl_project::Clip::anim_in}, {"anim_out", &vl_project::Clip::anim_out}};
  for (const auto& [name, member] : sides) {
    auto choice = read_animation_choice(args, name);
    if (!choice) return vl::Err(std::move(choice).error());
    if (choice->given) clip.*member = std::move(choice->anim);
  }
  // Read after both sides, so it overrides the default length just set. It also reaches an
  // animation the clip already had: anim_ms alone retimes both sides, within the allowed range.
  auto length = tools::optional_number(args, "anim_ms");
  if (!length) return vl::Err(std::move(length).error());
  if (*length) {
    const double ms = std::clamp(**length, kMinAnimationMs, kMaxAnimationMs);
    for (const auto& side : sides)
      if (auto& anim = clip.*side.second) anim->duration_ms = ms;
  }
  return {};
}

}  // namespace vl_agent::layers
