/*
 * Builds the record an audio item drag starts from: a copy of the project, the item's output span
 * and source start as plain numbers, and where it was grabbed. The copy is moved into the record,
 * so the drag owns it.
 */
#include "app/editor/panels/timeline/lane_gestures.h"

#include "app/editor/editor_view.h"
#include "vl_engine/lane_packing.h"

namespace vorelle::timeline {

AudioDrag begin_audio_drag(const vl_engine::lanes::LaneKey& key, const vl_engine::AudioItem& item, const editor::EditorView& ed,
                           AudioGesture edge, double grab_offset_ms, double file_length_ms) {
  editor::Gesture before(ed.project());
  const std::vector<vl_engine::TimelineSegment> segments = ed.session.segments;
  vl_engine::lanes::pack_audio_lanes(ed.project(), segments);
  return AudioDrag{std::move(before), key, grab_offset_ms, item.output_start_ms, item.output_end_ms,
                   item.source_start_ms, file_length_ms, edge};
}

}  // namespace vorelle::timeline
