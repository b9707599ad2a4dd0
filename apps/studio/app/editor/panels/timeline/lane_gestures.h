#pragma once
// What the audio lanes start their gestures with: the start record of an audio item drag.

#include "app/editor/panels/timeline/drag_records.h"
#include "vl_engine/audio_lanes.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// Copies the whole project first (committed as the undo step when the drag ends), then packs
// the live project's audio lanes over the session's segments, which may write lane rows; the
// copy holds the rows as they were before. `item` is the span of the entry `key`;
// `file_length_ms` is the length of the item's file.
AudioDrag begin_audio_drag(const vl_engine::lanes::LaneKey& key, const vl_engine::AudioItem& item, const editor::EditorView& ed,
                           AudioGesture edge,
                           double grab_offset_ms, double file_length_ms);

}  // namespace vorelle::timeline
