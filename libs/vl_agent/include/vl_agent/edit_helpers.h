#pragma once
// Fixed decisions that several of the agent's editing tools share.

#include "vl_json/value.h"
#include "vl_project/scene.h"
#include "vl_project/tracks.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::layers {

// Removes the tracks a moved title or overlay clip left empty: text tracks and video tracks of
// role "overlay" (exactly) without clips. Every other track stays, in its order.
void drop_empty_tracks(std::vector<vl_project::Track>& tracks);

// The background of a new title card: the given colour (already checked and lower-cased by the
// tool's argument reader), else the program's card background.
std::string title_card_background(const std::optional<std::string>& colour);

}  // namespace vl_agent::layers

namespace vl_agent::tools {

// Orders a scene's zooms by start, keeping the order of zooms that start together (IEEE total
// order, so NaN starts go last).
void sort_zooms(std::vector<vl_project::Zoom>& zooms);

}  // namespace vl_agent::tools

namespace vl_agent::items {

// The camera layout kinds offered to the model: the one list that the tool catalogue and the
// layout argument reader use.
inline constexpr std::array<std::string_view, 5> kLayoutKinds = {"screen-only", "camera-overlay", "split-screen",
                                                                 "fullscreen-camera", "cutout-camera"};
// kLayoutKinds as a JSON array of texts, for the `enum` of a tool's `type` property.
vl_json::Value layout_kinds();

}  // namespace vl_agent::items
