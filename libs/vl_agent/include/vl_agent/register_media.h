#pragma once
// Adding a file to the scene's media list, for the tools that bring images and videos in.

#include "vl_project/media.h"
#include "vl_project/scene.h"

namespace vl_agent::tools {

// Appends `item` to the scene's vlMedia unless an item of its id is listed already, in which case
// the scene stays as it was. A stored list that cannot be read is left alone rather than
// replaced by one holding only the new item.
void register_media(vl_project::Scene& scene, vl_project::MediaItem item);

}  // namespace vl_agent::tools
