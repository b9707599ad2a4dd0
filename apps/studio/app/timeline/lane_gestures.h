#pragma once
// What the audio and effect lanes start their gestures with: the start record of an audio item
// drag, and the selection of a zoom or mask.

#include "app/timeline/drag_records.h"
#include "vl_engine/audio_lanes.h"

#include <string>

namespace vorelle::editor {
struct Editor;
}

namespace vorelle::timeline {

// Copies the whole project first (committed as the undo step when the drag ends), then packs
// the live project's audio lanes over the session's segments, which may write lane rows; the
// copy holds the rows as they were before. `file_length_ms` is the length of the item's file.
AudioDrag begin_audio_drag(const vl_engine::AudioItem& item, editor::Editor& ed, AudioGesture edge,
                           double grab_offset_ms, double file_length_ms);

// A mask through the editor's mask selection; a zoom selected with the mask, layer item and
// clip selections cleared and the audio, music, voice-over and chapter selections kept.
void select_effect_item(bool is_mask, std::string id, editor::Editor& ed);

}  // namespace vorelle::timeline
