#include "vl_project/media.h"

namespace vl_project::tracks {
namespace {
using List = std::vector<MediaItem>;
}  // namespace

List read_media(const Scene& scene) { return kMediaList.read(scene); }
vl::Result<List, json::Error> read_media_for_edit(const Scene& scene) { return kMediaList.read_for_edit(scene); }
void write_media(Scene& scene, List items) { kMediaList.write(scene, items); }

}  // namespace vl_project::tracks
