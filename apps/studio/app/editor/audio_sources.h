#pragma once
// Whether voice-over takes or music files are still being decoded for the playback engine, so
// the waveforms waiting for them need another frame later, and how many workers decode them.

#include <cstddef>

namespace vorelle::editor {
struct Editor;

bool audio_sources_pending(const Editor& ed);
// The decode workers the editor holds: those still running and those finished since its last
// request for a source.
std::size_t audio_decode_workers(const Editor& ed);

}  // namespace vorelle::editor
