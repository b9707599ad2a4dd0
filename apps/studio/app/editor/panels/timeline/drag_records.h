#pragma once
// The records of the timeline's drags. The frame a drag starts in stores one in the
// `TimelineState`, with the drag's gesture holding the project from before it (`step`); every
// later frame edits the project live from it, and the release commits it as one undo step.

#include "app/editor/gesture.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/audio_clips.h"
#include "vl_project/project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorelle::timeline {

enum class Gesture : std::uint8_t { ClipEdge = 0, Move = 1, Edge = 2 };
enum class EdgeSide : std::uint8_t { End = 0, Start = 1 };
enum class EffectKind : std::uint8_t { Zoom = 0, Mask = 1 };
// Recorded-audio clips, voice-overs and music parts.
enum class AudioGesture : std::uint8_t { Move = 0, Start = 1, End = 2 };

// A video clip edge (item id empty) or a zoom or mask item, moved or trimmed at one edge.
struct EffectDrag {
  editor::Gesture step;
  std::string item_id;
  std::vector<double> snap_times;  // output ms
  Gesture gesture = Gesture::Move;
  EdgeSide edge = EdgeSide::End;
  std::uint64_t slice_index = 0;  // clip edges only
  double start_ms = 0, end_ms = 0;  // source range when the drag began
  double out_start_ms = 0, out_end_ms = 0;  // a clip's output range; 0 for zooms and masks
  double lower_ms = 0, upper_ms = 0;  // how far it may go, in source ms
  float pointer_x = 0;
  EffectKind kind = EffectKind::Zoom;
};

struct AudioClipDrag {
  vl_project::AudioClip clip;  // as it was when the drag began
  editor::Gesture step;
  std::string clip_id;
  float grab_x = 0;
  AudioGesture kind = AudioGesture::Move;
};

// A voice-over or a music part.
struct AudioDrag {
  editor::Gesture step;
  vl_engine::lanes::LaneKey key;
  double grab_ms = 0;  // pointer time minus start_ms when it began
  double start_ms = 0, end_ms = 0, file_offset_ms = 0, file_length_ms = 0;
  AudioGesture kind = AudioGesture::Move;
};

}  // namespace vorelle::timeline
