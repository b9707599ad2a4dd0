#pragma once
// The audio block's placement of an editor's project, kept in the timeline's state for the
// session generation it was made in.

#include "app/editor/panels/timeline/timeline_state.h"

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

AudioPlacement place_audio(const editor::EditorView& ed, std::uint64_t generation);
const AudioPlacement& audio_placement(TimelineState& st, const editor::EditorView& ed);

}  // namespace vorelle::timeline
