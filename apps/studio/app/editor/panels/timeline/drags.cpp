#include "app/editor/panels/timeline/drags.h"

#include "app/editor/editor_view.h"

#include <utility>

namespace vorelle::timeline {

void live_edit(const editor::EditorView& ed, bool audio) {
  ed.live_changed({.redraw = false, .sync_audio = audio});
}

namespace {

// The common frame: the record leaves its field, moves the item, and goes back while the button
// is held; the release commits its copy of the project.
template <class Record, class Move>
bool carry(std::optional<Record>& field, TimelineState& state, const editor::EditorView& ed, const DragInput& input,
           Move move) {
  if (!field) return false;
  std::optional<Record> record = std::exchange(field, std::nullopt);
  if (input.pointer) move(*record);
  if (input.down) {
    field = std::move(record);
    return true;
  }
  record->step.commit(ed);
  state.snap_guide_x.reset();
  return false;
}

}  // namespace

bool continue_drags(TimelineState& state, const editor::EditorView& ed, const DragInput& input, const TimelineView& view,
                    const DragPlace& place) {
  auto& guide = state.snap_guide_x;
  bool running = carry(state.item_drag, state, ed, input, [&](EffectDrag& d) { move_item(d, guide, ed, input, view); });
  running |= carry(state.clip_audio_drag, state, ed, input,
                   [&](AudioClipDrag& d) { move_clip_audio(d, guide, ed, input, view, place); });
  running |= carry(state.audio_item_drag, state, ed, input,
                   [&](AudioDrag& d) { move_audio_item(d, guide, ed, input, view, place); });
  return running;
}

}  // namespace vorelle::timeline
