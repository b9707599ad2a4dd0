/*
 * Lists the id and source range of a scene's zooms, masks or layouts in one common form, keeping
 * their order.
 */
#include "vl_project/item_spans.h"

namespace vl_project {
namespace {

// Works for any container whose items have id, source_start_ms and source_end_ms.
template <class Items>
std::vector<ItemSpan> spans_of(const Items& items) {
  std::vector<ItemSpan> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back({item.id, item.source_start_ms, item.source_end_ms});
  return out;
}

}  // namespace

std::vector<ItemSpan> zoom_spans(const Scene& scene) { return spans_of(scene.zooms); }
std::vector<ItemSpan> mask_spans(const Scene& scene) { return spans_of(scene.masks); }
std::vector<ItemSpan> layout_spans(const Scene& scene) { return spans_of(scene.layouts); }

}  // namespace vl_project
