/*
 * Hands reading, reading for edit and writing of a scene's media list straight to kMediaList, with
 * no checks of its own.
 */
#include "vl_project/media.h"

namespace vl_project::tracks {
namespace {
using MediaItems = std::vector<MediaItem>;
}  // namespace

MediaItems read_media(const Scene& scene) { return kMediaList.read(scene); }
vl::Result<MediaItems, vl_json::Error> read_media_for_edit(const Scene& scene) { return kMediaList.read_for_edit(scene); }
void write_media(Scene& scene, MediaItems items) { kMediaList.write(scene, items); }

}  // namespace vl_project::tracks
