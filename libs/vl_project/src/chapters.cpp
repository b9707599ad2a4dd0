#include "vl_project/chapters.h"

namespace vl_project::tracks {
namespace {
using List = std::vector<Chapter>;
}  // namespace

List read_chapters(const Scene& scene) { return kChapterList.read(scene); }
vl::Result<List, json::Error> read_chapters_for_edit(const Scene& scene) { return kChapterList.read_for_edit(scene); }
void write_chapters(Scene& scene, List chapters) { kChapterList.write(scene, chapters); }

}  // namespace vl_project::tracks
