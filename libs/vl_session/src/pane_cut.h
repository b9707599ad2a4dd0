#pragma once
// Cutting the screen's layers to a split screen's pane: a zoomed screen is larger than its pane,
// and what lies outside the pane must not cover the camera's. Output pixels throughout.

#include <cstddef>
#include <vector>

#include "vl_render/frame.h"

namespace vl_session {

// Cuts layers[from..] to `pane`: pictures keep the part of their source that stays inside, so
// nothing moves or scales; shapes are cut; a layer wholly outside, or a click or cursor whose
// point is outside, is dropped. A cut edge is no rounder than `pane_radius`, the corners of
// the unzoomed screen.
void cut_to_pane(std::vector<vl_render::Layer>& layers, std::size_t from, const vl::Rect& pane, float pane_radius);

}  // namespace vl_session
