// The small edits that every action shares: one snapshot step, one change, the refresh. The
// callers set the status.
#include "app/editor/editor.h"

#include "vl_engine/slice_edits.h"

#include <algorithm>

namespace vorelle::editor {
namespace {

template <class T>
void erase_by_id(std::vector<T>& items, const std::string& id) {
  std::erase_if(items, [&](const T& item) { return item.id == id; });
}

}  // namespace

void Editor::remove_zoom(std::string id) {
  snapshot_step();
  erase_by_id(project().scenes.front().zooms, id);
  project_changed();
}

void Editor::remove_mask(std::string id) {
  snapshot_step();
  erase_by_id(project().scenes.front().masks, id);
  project_changed();
}

void Editor::delete_slice(std::size_t index) {
  snapshot_step();
  auto& slices = project().scenes.front().slices;
  slices = vl_engine::timeline::without_slice(slices, index);
  project_changed();
}

void Editor::set_slice_transition(std::string_view kind, std::size_t index) {
  snapshot_step();
  auto& slices = project().scenes.front().slices;
  // A position outside the slices changes nothing (the step stays, as for an unknown id).
  if (index < slices.size()) slices[index].transition = vl_project::Transition{kind, 500};
  project_changed();
}

void Editor::set_background_image(std::string name) {
  snapshot_step();
  project().config.styles.background.image = vl_json::Value(std::move(name));
  project_changed();
}

}  // namespace vorelle::editor
