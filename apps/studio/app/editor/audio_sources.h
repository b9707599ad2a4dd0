#pragma once
// Whether voice-over takes or music files are still being decoded for the playback engine, so
// the waveforms waiting for them need another frame later.

namespace vorelle::editor {
struct Editor;

bool audio_sources_pending(const Editor& ed);

}  // namespace vorelle::editor
