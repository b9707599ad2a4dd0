/*
 * Offers the animation kinds in a combo box and turns a click into an edit for the caller to
 * apply; nothing is stored here. The combo's face, its ticked row and the test for an unchanged
 * choice share one reading of the current value, in which no animation counts as "none".
 */
#include "app/editor/panels/sidebar/text_animation.h"

#include "widgets/check_rows.h"

#include <imgui.h>

#include <string>

namespace vorelle::sidebar {

// "none" has to stay first, because animation_label falls back to the first entry for an unknown
// kind.
const std::array<AnimationKind, 10> ANIMATION_KINDS = {{
    {"none", "None"},
    {"fade", "Fade"},
    {"blur", "Blur"},
    {"words", "Words"},
    {"rise", "Rise"},
    {"zoom", "Zoom"},
    {"slide-left", "Slide left"},
    {"slide-right", "Slide right"},
    {"slide-up", "Slide up"},
    {"slide-down", "Slide down"},
}};

namespace {

std::string_view current_kind(const std::optional<vl_project::ClipAnim>& current) {
  return current ? std::string_view(current->kind) : std::string_view("none");
}

}  // namespace

std::vector<AnimationKind> offered_animations(std::string_view id, bool is_title) {
  const bool words = is_title && id.size() >= 2 && id.ends_with("in");
  std::vector<AnimationKind> out;
  for (const AnimationKind& k : ANIMATION_KINDS)
    if (k.value != "words" || words) out.push_back(k);
  return out;
}

std::string_view animation_label(const std::optional<vl_project::ClipAnim>& current) {
  for (const AnimationKind& k : ANIMATION_KINDS)
    if (k.value == current_kind(current)) return k.label;
  return ANIMATION_KINDS[0].label;
}

AnimationEdit choose_animation(const std::optional<vl_project::ClipAnim>& current, std::string_view value) {
  if (value == current_kind(current)) return std::nullopt;
  // The outer optional is set and the inner one empty, which means remove; a plain nullopt would
  // mean no change.
  if (value == "none") return std::optional<vl_project::ClipAnim>{};
  // Going from a fade of 800 ms to "zoom" keeps 800 ms; with no animation before, the zoom gets
  // 450 ms.
  return std::optional{vl_project::ClipAnim{std::string(value), current ? current->duration_ms : kFirstAnimationMs}};
}

AnimationEdit text_animation_choice(ui::Context& ctx, std::string_view id,
                                    const std::optional<vl_project::ClipAnim>& current, bool is_title) {
  AnimationEdit out;
  const std::string label(animation_label(current));
  // Passed as a begin and end pair, since a string_view need not end in a null character.
  ImGui::PushID(id.data(), id.data() + id.size());
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
  if (ImGui::BeginCombo("##animation", label.c_str())) {
    for (const AnimationKind& k : offered_animations(id, is_title))
      if (widgets::check_row(ctx, k.value == current_kind(current), k.label).clicked) {
        out = choose_animation(current, k.value);
        ImGui::CloseCurrentPopup();
      }
    ImGui::EndCombo();
  }
  ImGui::PopID();
  return out;
}

}  // namespace vorelle::sidebar
