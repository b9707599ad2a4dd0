/*
 * Adds a media item to a scene's list once: an id already listed, or a list that cannot be read
 * for editing, leaves the scene unchanged.
 */
#include "vl_agent/register_media.h"

#include <algorithm>

namespace vl_agent::tools {

void register_media(vl_project::Scene& scene, vl_project::MediaItem item) {
  auto media = vl_project::tracks::read_media_for_edit(scene);
  if (!media) return;
  if (std::ranges::any_of(*media, [&](const vl_project::MediaItem& m) { return m.id == item.id; })) return;
  media->push_back(std::move(item));
  vl_project::tracks::write_media(scene, std::move(*media));
}

}  // namespace vl_agent::tools
