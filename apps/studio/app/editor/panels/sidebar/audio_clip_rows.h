#pragma once
// The two button rows of the audio-clip inspector: the split and delete actions, and the moves
// between layers.

#include <cstdint>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

// "Split at playhead", "Split to new layer", "Delete".
void audio_clip_actions(const editor::EditorView& view, const std::string& id);
// "Move up" (not on the top layer) and "Move down".
void audio_clip_layer_moves(const editor::EditorView& view, const std::string& id, std::uint32_t layer);

}  // namespace vorelle::sidebar
