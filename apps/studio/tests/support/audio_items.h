/*
 * Builds audio items for the timeline from an id, a start and a length in milliseconds. The layer
 * is 0 unless given, and fields not set here keep their type's defaults. Each item is returned by
 * value, so a test can change it further before placing it.
 */
#pragma once
// Voice-overs, recorded-audio clips and music parts for the audio block's tests.

#include "ui/window.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_project/scene.h"

#include <string>

namespace vorelle::timeline::testing {

// The timeline the audio block's tests draw, and the block's top in it.
inline constexpr ui::Vec2 kAudioCanvas{800, 420};
inline constexpr float kAudioBlockTop = 128;

// The start is a place in the source, and no output start is set.
inline vl_project::VoiceOver voice_over(std::string id, double source_start, double length, std::uint32_t layer = 0,
                                        std::string file = "take.wav") {
  vl_project::VoiceOver v;
  v.id = std::move(id);
  v.source_start_ms = source_start;
  v.voiceover_duration_ms = length;
  v.file_name = std::move(file);
  v.layer = layer;
  return v;
}

inline vl_project::AudioClip audio_clip(std::string id, double start, double length, std::uint32_t layer = 0,
                                        vl_project::AudioClipTrack track = vl_project::AudioClipTrack::Microphone) {
  vl_project::AudioClip c;
  c.id = std::move(id);
  c.track = track;
  // Output and source start together: start 1000 and length 500 cover 1000 to 1500 in the source
  // and begin at 1000 in the output.
  c.output_start_ms = start;
  c.source_start_ms = start;
  c.source_end_ms = start + length;
  c.layer = layer;
  return c;
}

inline vl_project::MusicClip music(std::string id, double start, double length, std::uint32_t layer = 0) {
  vl_project::MusicClip m;
  m.id = std::move(id);
  m.output_start_ms = start;
  m.duration_ms = length;
  m.layer = layer;
  return m;
}

}  // namespace vorelle::timeline::testing
