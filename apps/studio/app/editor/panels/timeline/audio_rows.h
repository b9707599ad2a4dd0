#pragma once
// The audio block's rows ("L1", "L2" ... when there are several; the last one a drop zone while
// an audio item is moved) and the recorded-audio clips in them once the audio is detached from
// the video: waveform, label, selection, seeking, menus and the start of move and trim drags.
// The voice-overs and music parts in the same rows are the audio lanes'.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/interact.h"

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

 private:
  void draw_rows(float top, std::uint32_t rows, bool drop_zone);
  // The block's background: seeks, and the rows' menu. Returns its id, which the clips' salt theirs with.
  std::uint32_t background(TimelineState& st, float top, std::uint32_t rows, std::optional<double>& seek);
  // The recorded audio's peaks, asked for again while they are decoded; none yet.
  const RecordedPeaks* recorded_peaks(const editor::EditorView& ed, TimelineState& st);
  // The clip's body, its waveform and its label where it is wide enough.
  void paint_clip(const editor::EditorView& ed, const vl_engine::AudioItem& item, const RecordedPeaks* peaks,
                  ui::Rect body, float vis_l, float vis_r);
  // Selection, seeking, the menu and the start of a move.
  void clip_clicks(const editor::EditorView& ed, TimelineState& st, const vl_engine::AudioItem& item,
                   const ui::Response& r, std::optional<double>& seek);
};

}  // namespace vorelle::timeline
