#pragma once
// The two kinds of item the item layers draw; each appends at most one layer and records
// where it drew in `boxes`.

#include "vl_session/item_layers.h"

namespace vl_session::tracks {

void draw_title(ItemSources& items, const ItemFrame& frame, const ActiveClip& clip,
                std::vector<vl_render::Layer>& layers, ItemBoxes& boxes);
void draw_overlay(ItemSources& items, const ItemFrame& frame, const ActiveClip& clip,
                  std::vector<vl_render::Layer>& layers, ItemBoxes& boxes);

}  // namespace vl_session::tracks
