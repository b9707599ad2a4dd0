#pragma once
// The timeline's state that the editor keeps and lends to the timeline widget each frame: the
// running drags, the waveform of the recorded audio, the snap guide, the time under the pointer
// when a menu opened, and the view. Never saved.

#include "app/editor/panels/timeline/audio_placement.h"
#include "app/editor/panels/timeline/display_time.h"
#include "app/editor/panels/timeline/drag_records.h"
#include "app/editor/panels/timeline/lane_cache.h"
#include "app/editor/panels/timeline/layer_drag.h"
#include "app/editor/panels/timeline/layer_placement.h"
#include "app/editor/recorded_peaks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorelle::timeline {

using editor::RecordedPeaks;

// What the frame counts of the project (audio rows, layer lanes, detached audio), kept for the
// session's generation it was counted in: a long project is not read again every frame.
struct LaneCounts {
  std::uint64_t generation = 0;
  std::optional<std::uint32_t> audio_rows;  // none: no audio block
  std::uint32_t layer_lanes = 0;
  bool detached_audio = false;  // a vlAudioClips list exists, even an empty one
};

struct LanesPaint;

// The session's axis, kept for the generation it was built in.
struct SessionAxis {
  std::uint64_t generation = 0;
  Axis axis;
};

struct TimelineState {
  std::optional<EffectDrag> item_drag;
  std::optional<AudioClipDrag> clip_audio_drag;
  std::optional<AudioDrag> audio_item_drag;
  editor::Gesture chapter_drag;  // a chapter marker being dragged
  std::optional<RecordedPeaks> recorded_peaks;
  std::optional<float> snap_guide_x;
  double menu_time_ms = 0;
  std::uint64_t menu_serial = 0;  // the context menu's opening the timeline shows
  float px_per_s = 40;  // least_px_per_s..400; 40 with no scroll: not fitted yet
  float least_px_per_s = 5;  // the whole timeline across the lanes, at most 5 (each frame's)
  float scroll = 0;     // points
  bool follow_playhead = true;
  std::optional<double> shown_playhead_ms;  // the playhead's display time in the last frame
  bool was_playing = false;
  std::optional<LaneCounts> counts;
  std::optional<EffectPlacement> effects;
  std::optional<ChapterPlacement> chapters;
  // The chapter markers' boxes as the lanes were last painted (a frame showing the kept paint
  // shows these): the playhead's line runs under them.
  std::vector<ui::Rect> chapter_boxes;
  std::optional<timeline::LayerPlacement> layers;
  std::optional<timeline::LayerDrag> layer_drag;  // a layer item moved or trimmed
  std::optional<AudioPlacement> audio;
  // The waveforms of voice-over takes (by source key) and music files (with the file's length),
  // for the playback engine's load generation they were made in.
  std::unordered_map<std::string, std::vector<float>> voice_over_peaks;
  std::unordered_map<std::string, std::pair<std::vector<float>, double>> music_peaks;
  std::uint64_t peaks_generation = 0;
  std::optional<SessionAxis> axis;
  std::shared_ptr<LanesPaint> lanes_paint;  // made by the first frame
};

}  // namespace vorelle::timeline
