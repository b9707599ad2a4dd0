#pragma once
// How many workers decode voice-over takes and music files for the playback engine.

#include <cstddef>

namespace vorelle::editor {
struct Editor;

// The decode workers the editor holds: those still running and those finished since its last
// request for a source.
std::size_t audio_decode_workers(const Editor& ed);

}  // namespace vorelle::editor
