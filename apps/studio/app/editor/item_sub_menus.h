#pragma once
// The value lists that the menus of timeline items open: the speeds of a video clip and of a
// detached audio clip, the fades of a music part, the music volume and a voice-over's volume.
// Each marks the row of the current value and applies the chosen row.

#include "app/editor/menu_entries.h"
#include "vl_engine/timeline_segments.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::editor {

inline constexpr double kSpeedRows[] = {0.5, 0.75, 1, 1.2, 1.4, 1.6, 1.8, 2, 3, 4, 8};

// A row of the marked value does nothing; another sets the slice's speed as one step and keeps
// the playhead on the same moment of the recording.
std::vector<MenuEntry> clip_speed_menu(double speed, std::size_t index);
// Every row, the marked one too, goes through the editor's audio clip speed action.
std::vector<MenuEntry> audio_clip_speed_menu(double speed, const std::string& clip_id);

// A volume as whole percent, ties to even: 0.5 reads "50%".
std::string percent_label(double v);

enum class Fade : std::uint8_t { In = 0, Out = 1 };
// The music part's fade (the default part "music" included, which this stores).
std::vector<MenuEntry> music_fade_menu(double fade_ms, const std::string& part_id, Fade which);
// The background music's volume; choosing a row also unmutes it and reloads the audio.
std::vector<MenuEntry> music_volume_menu(double volume);
// The voice-over's volume; choosing a row also unmutes it.
std::vector<MenuEntry> voice_over_volume_menu(double volume, const std::string& voice_over_id);

// Where the playhead goes after the slices changed: the recording time `source_ms` found again
// in `segments`, none when no segment plays it.
std::optional<double> playhead_for(std::span<const vl_engine::TimelineSegment> segments, double source_ms);
// After the slices' speeds changed: the playhead, and the playback engine with it, put back on
// the recording time `source_ms`; left where it is when no segment plays that time.
void return_to_moment(const editor::EditorView& ed, double source_ms);

}  // namespace vorelle::editor
