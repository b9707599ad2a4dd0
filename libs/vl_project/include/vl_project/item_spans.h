#pragma once
// Where a scene's zooms, masks and camera layouts lie in the recording, as one record for the
// rules and gestures that treat the three alike (no two of a kind overlap; drags stop at the
// neighbours of their kind).

#include "vl_project/scene.h"

#include <string>
#include <vector>

namespace vl_project {

struct ItemSpan {
  std::string id;
  double source_start_ms = 0;
  double source_end_ms = 0;
};

// The spans of the scene's zooms, masks or camera layouts, in stored order.
std::vector<ItemSpan> zoom_spans(const Scene& scene);
std::vector<ItemSpan> mask_spans(const Scene& scene);
std::vector<ItemSpan> layout_spans(const Scene& scene);

}  // namespace vl_project
