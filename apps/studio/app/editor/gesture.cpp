/*
 * Ends a gesture by handing its snapshot to the view.
 */
#include "app/editor/gesture.h"

#include "app/editor/editor_view.h"

#include <utility>

namespace vorelle::editor {

void Gesture::commit(const EditorView& view) {
  // before_ is emptied first, so held() is already false during view.commit, and a second call
  // does nothing.
  if (auto before = std::exchange(before_, std::nullopt)) view.commit(std::move(*before));
}

}  // namespace vorelle::editor
