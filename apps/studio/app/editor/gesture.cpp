#include "app/editor/gesture.h"

#include "app/editor/editor.h"

#include <utility>

namespace vorelle::editor {

void Gesture::commit(Editor& ed) {
  if (auto before = std::exchange(before_, std::nullopt)) ed.commit(std::move(*before));
}

}  // namespace vorelle::editor
