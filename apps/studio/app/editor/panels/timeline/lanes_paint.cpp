/*
 * Gathers into one key the state that decides whether the lanes' kept paint still holds, and keeps
 * the session's axis between frames. Both rest on the session generation, so a rebuilt session
 * outdates the paint and the axis alike.
 */
#include "app/editor/panels/timeline/lanes_paint.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/context.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::timeline {

bool lanes_paint_key(LanesPaintKey& k, ui::Context& ctx, const editor::EditorView& ed, const TimelineState& st,
                     ui::Rect rect, const widgets::theme::Palette& palette) {
  // Returns before writing any field, so after false the key still holds an earlier frame's values
  // and must not be compared.
  if (st.item_drag || st.clip_audio_drag || st.audio_item_drag || st.chapter_drag.held() || st.layer_drag) return false;
  const ui::Interaction& in = ctx.interaction();
  k.generation = ed.session.generation;
  k.undo_depth = ed.document.history.undo_steps().size();
  k.redo_depth = ed.document.history.redo_steps().size();
  k.last_edit_at = ed.last_edit_at;
  k.playhead = ed.playhead;
  k.rect = rect;
  k.px_per_s = st.px_per_s;
  k.scroll = st.scroll;
  k.selection = ed.document.selection;
  k.palette = palette;
  k.font = ImGui::GetFont();
  k.font_size = ImGui::GetFontSize();
  k.enabled = widgets::area_enabled();
  k.peaks = st.recorded_peaks ? st.recorded_peaks->peaks.get() : nullptr;
  // The peaks are compared by address alone, and new data can land at an old address, so the
  // generation is kept beside it.
  k.peaks_generation = st.peaks_generation;
  k.waveforms = st.voice_over_peaks.size() + st.music_peaks.size();
  k.pointer = in.pointer();
  k.button_down = ImGui::IsAnyMouseDown();
  k.hover_winner = in.hover_winner();
  k.active_id = in.active_id();
  return true;
}

const Axis& session_axis(TimelineState& st, const editor::EditorView& ed) {
  const std::uint64_t generation = ed.session.generation;
  // The returned reference points into `st`; a call after a generation change replaces what it
  // refers to.
  if (!st.axis || st.axis->generation != generation) st.axis = SessionAxis{generation, Axis(ed.session.segments)};
  return st.axis->axis;
}

}  // namespace vorelle::timeline
