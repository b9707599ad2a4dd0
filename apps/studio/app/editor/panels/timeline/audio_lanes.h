#pragma once
// The voice-overs and music parts in the audio block's rows: body, a waveform of what plays
// there in dB, the fade ramps of music, a label, selection, seeking, menus and the start of
// move and trim drags. Waveforms come from the playback engine's decoded takes and music
// files, made once per source and load generation.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/interact.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// "Voice-over · 80%", "Music · Title · muted": the volume in whole percent (ties to even);
// "Voice-over · file missing" for a take whose file is gone.
std::string audio_lane_label(const AudioLaneEntry& entry, bool file_missing = false);

// The bar's half length for amplitude `v`: -50 dB (at least 4 %) to 0 dB (all of `half`).
float db_bar(double v, float half);

// Where in its file a music part plays at `p` ms past its file start: music repeats its file.
double music_file_position(double p, double file_length_ms);

struct AudioLanes : LaneContext {
  void draw(const editor::EditorView& ed, TimelineState& st, float top, std::uint32_t rows, std::optional<double>& seek);

 private:
  // The bars of what plays along `body` from `peaks` of a file `file_length_ms` long, faded in
  // and out with a music part.
  void paint_wave(const AudioLaneEntry& e, const std::vector<float>& peaks, double file_length_ms, ui::Rgba color,
                  ui::Rect body, ui::Rect visible);
  // A music part's fade ramps; a fade-out past the timeline's end has none.
  void paint_fades(const AudioLaneEntry& e, ui::Rect body);
  // The stripes across a take whose file is missing, within what shows of its body.
  void paint_missing(ui::Rect body, ui::Rect visible, ui::Rgba color);
  // Selection, seeking, the menu and the start of a move.
  void entry_clicks(const editor::EditorView& ed, TimelineState& st, const AudioLaneEntry& e, const ui::Response& r,
                    double file_length_ms, std::optional<double>& seek);
};

// The two waveform caches follow the playback engine's load generation: a new one empties them.
void follow_load_generation(TimelineState& st, std::uint64_t generation);

}  // namespace vorelle::timeline
