// The panels read the playback engine's own decoded takes and music: every file is decoded once,
// by the engine's workers, for both the sound and the waveforms.
#include "app/editor/editor.h"

namespace vorelle::editor {

const DecodedSource* Editor::audio_source(const std::string& key, const std::filesystem::path& file, double) {
  if (const auto* decoded = playback.decoded_source(key)) return decoded;
  // A file written since the last load (and not by an edit that resynchronised the engine).
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) playback.ask_for(key, vl_playback::playback_input(session));
  return nullptr;
}

// Pending until the panels have seen what the last worker stored, so they ask once more.
bool Editor::audio_sources_pending() const { return playback.decoders_running() != 0 || playback.holds_unseen_audio(); }

}  // namespace vorelle::editor
