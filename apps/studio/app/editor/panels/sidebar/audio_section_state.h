#pragma once
// What the audio section keeps while its editor is open: the music panel's state, whether a
// list tab was shown yet, and the built-in library's catalogue, listed once.

#include "app/editor/panels/sidebar/music_panel_state.h"

#include <optional>
#include <string>
#include <vector>

namespace vorelle::sidebar {

struct AudioSectionState {
  AudioSectionState() { music.instrumental = true; }  // Jamendo opens on instrumental tracks
  MusicPanelState music;
  bool started = false;  // the first list tab's visit started the first search
  std::optional<std::vector<std::string>> catalogue;
};

}  // namespace vorelle::sidebar
