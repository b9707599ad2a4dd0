#include "vl_project/media.h"

namespace vl_project::tracks {
namespace {
constexpr std::string_view kKey = "vlMedia";
using List = std::vector<MediaItem>;
}  // namespace

List read_media(const Scene& scene) { return detail::read_or_empty<List>(scene, kKey); }
vl::Result<List, json::Error> read_media_for_edit(const Scene& scene) {
  return detail::read_or_empty_for_edit<List>(scene, kKey);
}
void write_media(Scene& scene, List items) { detail::store_unless_empty(scene, kKey, std::move(items)); }

}  // namespace vl_project::tracks
