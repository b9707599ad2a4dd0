#include "vl_project/chapters.h"

namespace vl_project::tracks {
namespace {
constexpr std::string_view kKey = "vlChapters";
using List = std::vector<Chapter>;
}  // namespace

List read_chapters(const Scene& scene) { return detail::read_or_empty<List>(scene, kKey); }
vl::Result<List, json::Error> read_chapters_for_edit(const Scene& scene) {
  return detail::read_or_empty_for_edit<List>(scene, kKey);
}
void write_chapters(Scene& scene, List chapters) { detail::store_unless_empty(scene, kKey, std::move(chapters)); }

}  // namespace vl_project::tracks
