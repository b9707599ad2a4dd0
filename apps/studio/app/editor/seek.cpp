// The one seek of the editor: the timeline's clicks and scrubs and the cut keys all move the
// playhead through it, so playback and the engine's position never disagree with it.
#include "app/editor/editor.h"

#include <algorithm>
#include <mutex>

namespace vorelle::editor {

void Editor::seek(double output_ms) {
  playing = false;
  playback.stop();
  playhead = std::clamp(output_ms, 0.0, std::max(0.0, timeline_end()));
  const auto& shared = playback.shared();
  std::lock_guard lock(shared->mutex);
  shared->position_ms = playhead;
  shared->clock_anchor.reset();  // the mixer picks its source again from the new position
}

}  // namespace vorelle::editor
