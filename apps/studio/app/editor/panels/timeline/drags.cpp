#include "app/editor/panels/timeline/drags.h"

#include "app/editor/editor.h"

#include <utility>

namespace vorelle::timeline {

void live_edit(editor::Editor& ed, bool audio) {
  ed.session.rebuild();
  ed.dirty = true;
  ed.last_edit_at = ed.clock();
  if (audio) ed.playback.sync_timeline(ed.session);
}

namespace {

// The common frame: the record leaves its field, moves the item, and goes back while the button
// is held; the release commits its copy of the project.
template <class Record, class Move>
bool carry(std::optional<Record>& field, TimelineState& state, editor::Editor& ed, const DragInput& input,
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

bool continue_drags(TimelineState& state, editor::Editor& ed, const DragInput& input, const TimelineView& view,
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
