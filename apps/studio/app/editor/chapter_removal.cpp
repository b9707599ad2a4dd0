/*
 * Removes a chapter from the selection and from the first scene's list, which is filtered and
 * written back whole between the snapshot and the refresh.
 */
#include "app/editor/chapter_removal.h"

#include "app/editor/editor_view.h"
#include "vl_project/chapters.h"

#include <algorithm>
#include <vector>

namespace vorelle::editor {

void remove_chapter(const EditorView& e, const std::string& id) {
  // Another chapter that is selected stays selected.
  if (e.document.selection.chapter == id) e.document.selection.chapter.reset();
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  std::vector<vl_project::Chapter> chapters = vl_project::tracks::read_chapters(scene);
  std::erase_if(chapters, [&](const auto& c) { return c.id == id; });
  vl_project::tracks::write_chapters(scene, std::move(chapters));
  e.project_changed();
}

}  // namespace vorelle::editor
