#pragma once
// The menus of the audio block: a voice-over's, a music part's, a detached recorded-audio
// clip's, and the rows' own (record a voice-over, detach or relink the recorded audio), with
// the two entries that move a voice-over or music part one layer up or down. `time_ms` is the
// timeline time of the right-click ("Split here" cuts there).

#include "app/editor/menu_entries.h"
#include "vl_engine/audio_lanes.h"

#include <string>
#include <vector>

namespace vorelle::editor {

// "Move to layer above" (only off the top row) and "Move to layer below" for the lane entry.
std::vector<MenuEntry> layer_move_entries(const editor::EditorView& ed, const vl_engine::lanes::LaneKey& key);

Menu voice_over_menu(const editor::EditorView& ed, const std::string& id, double time_ms);
// The take actions this menu shares with the voice-over inspector's take menu.
MenuEntry split_take_at_playhead(const std::string& id, bool playhead_on_take);
MenuEntry move_take_to_playhead(const std::string& id);
MenuEntry delete_take(const std::string& id, std::string label);
// The inspector's take menu for the take at `span`: "Split at playhead" (while the playhead is
// on the take, its end excluded), "Move to playhead" and "Delete", one under the other.
std::vector<MenuEntry> take_menu(const editor::EditorView& ed, const vl_engine::VoiceOverSpan& span);
// Muting and the volume act on the background music as a whole; splits, fades and deletion on
// the one part.
Menu music_menu(const editor::EditorView& ed, const std::string& id, double time_ms);
Menu audio_clip_menu(const editor::EditorView& ed, const std::string& id, double time_ms);
// The clip's volume, 0% to 200%; a row leaves the muted flag alone.
std::vector<MenuEntry> audio_clip_volume_menu(const std::string& id, double volume);
Menu audio_row_menu(const editor::EditorView& ed);

}  // namespace vorelle::editor
