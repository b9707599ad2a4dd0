#pragma once
// The audio block's rows ("L1", "L2" ... when there are several; the last one a drop zone while
// an audio item is moved) and the recorded-audio clips in them once the audio is detached from
// the video: waveform, label, selection, seeking, menus and the start of move and trim drags.
// The voice-overs and music parts in the same rows are the audio lanes'.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

inline constexpr float kAudioRowPitch = 48, kAudioRowHeight = 44;

// "Muted", "System audio" or "Audio", with " · 1.5×" at another speed.
std::string audio_clip_label(bool muted, bool system_audio, double tempo);

struct AudioRows : LaneContext {
  void draw(const editor::EditorView& ed, TimelineState& st, float top, std::uint32_t rows, std::optional<double>& seek);
};

}  // namespace vorelle::timeline
