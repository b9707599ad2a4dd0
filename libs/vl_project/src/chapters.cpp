/*
 * Reads and writes a scene's chapters through kChapterList; the read for editing can return a JSON
 * error in place of a list.
 */
#include "vl_project/chapters.h"

namespace vl_project::tracks {
namespace {
using Chapters = std::vector<Chapter>;
}  // namespace

Chapters read_chapters(const Scene& scene) { return kChapterList.read(scene); }
vl::Result<Chapters, vl_json::Error> read_chapters_for_edit(const Scene& scene) { return kChapterList.read_for_edit(scene); }
void write_chapters(Scene& scene, Chapters chapters) { kChapterList.write(scene, chapters); }

}  // namespace vl_project::tracks
