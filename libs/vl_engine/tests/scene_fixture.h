/*
 * Builds clips, stores them in a scene and reads their starts back by id, so tests can check where
 * an edit put an item. Reads go through the same track functions as the stored data, and a missing
 * id is reported as a test failure.
 */
#pragma once
// Scenes with items on the timeline for the card, lane and chapter tests.

#include "slices_fixture.h"
#include "vl_project/audio_clips.h"
#include "vl_json/text_reader.h"
#include "vl_project/tracks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl_engine::testing {

// The length is stored as source_end_ms while the source start keeps its default. With text set,
// the clip carries a default text style.
inline vl_project::Clip item_clip(std::string id, double start, double length, bool text = false) {
  vl_project::Clip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.source_end_ms = length;
  if (text) c.text = vl_project::TextStyle{};
  return c;
}

inline vl_project::AudioClip audio_clip(std::string id, double start, double length, std::uint32_t layer = 0,
                                        vl_project::AudioClipTrack track = vl_project::AudioClipTrack::Microphone) {
  vl_project::AudioClip c;
  c.id = std::move(id);
  c.track = track;
  c.output_start_ms = start;
  c.source_end_ms = length;
  c.layer = layer;
  return c;
}

// One overlay track holding the clips.
inline void put_clips(vl_project::Scene& scene, std::vector<vl_project::Clip> clips) {
  vl_project::Track t;
  t.id = "t1";
  t.kind = vl_project::ItemTrackKind::Video;
  t.role = "overlay";
  t.clips = std::move(clips);
  vl_project::tracks::write_tracks(scene, {t});
}

// The stored value under an extension key, parsed from text.
inline void put_raw(vl_project::Scene& scene, std::string key, std::string_view json_text) {
  auto v = vl_json::parse(json_text);
  // ASSERT ends only this helper: on bad JSON the test goes on without the value.
  ASSERT_TRUE(v) << json_text;
  scene.extra.insert(std::move(key), std::move(*v));
}

inline double clip_start(const vl_project::Scene& scene, std::string_view id) {
  for (const auto& t : vl_project::tracks::read_tracks(scene))
    for (const auto& c : t.clips)
      if (c.id == id) return c.output_start_ms;
  // ASSERT cannot be used in a function that returns a value, so the failure is recorded and -1
  // returned.
  ADD_FAILURE() << "no clip " << id;
  return -1;
}

inline double audio_start(const vl_project::Scene& scene, std::string_view id) {
  // An absent or unreadable list is treated as empty and so ends in the failure below.
  for (const auto& c : vl_project::tracks::read_audio_clips(scene).value_or(std::vector<vl_project::AudioClip>()))
    if (c.id == id) return c.output_start_ms;
  ADD_FAILURE() << "no audio clip " << id;
  return -1;
}

}  // namespace vl_engine::testing
