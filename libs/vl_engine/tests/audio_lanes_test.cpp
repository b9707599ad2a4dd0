/*
 * Checks how scene slices, detached clips, voice-overs and music become timed audio items, and how
 * those are laid out in lane rows. The tests build a scene by hand, turn its slices into timeline
 * segments where the call takes them, and compare whole result structs, so a change in one field
 * fails the row that holds it. Times are in milliseconds, either of the recording or of the output
 * timeline, and much of the checking concerns the step from one to the other. Detached clips and
 * music clips go through the track writers before they are read back by the code under test.
 */
#include "vl_engine/audio_lanes.h"

#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_engine::lanes {
namespace {

using namespace vl_engine::testing;
using vl_project::AudioClipTrack;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr AudioClipTrack kMic = AudioClipTrack::Microphone;
constexpr AudioClipTrack kSys = AudioClipTrack::SystemAudio;

vl_project::VoiceOver voice_over(std::string id, double source_ms, double duration_ms) {
  vl_project::VoiceOver v;
  // id is moved from here, so the file name below has to be built from v.id; reading id again
  // would give an unspecified string.
  v.id = std::move(id);
  v.file_name = v.id + ".wav";
  v.source_start_ms = source_ms;
  v.voiceover_duration_ms = duration_ms;
  return v;
}

TEST(AudioLaneItems, SlicesCutTheRecordedAudio) {
  vl_project::Scene scene;
  // The last number stretches time: a takes 2000 ms of output for 1000 ms of source, which is
  // tempo 0.5. The card adds no audio but still takes 500 ms, pushing b to 2500. A stretch of 0
  // counts as 1, so b keeps its 1000 ms.
  scene.slices = {recorded("a", 0, 1000, 2), card("c", 50, 500), recorded("b", 3000, 4000, 0)};
  scene.slices[0].volume = 0.5;
  scene.slices[0].system_audio_volume = 0.25;
  vl_project::AudioConfig audio;
  audio.volume = 2;
  audio.mute_system_audio = true;
  audio.vl_microphone_boost_db = 6;
  const AudioClipTrack both[] = {kMic, kSys};
  const auto items = clip_audio_items(scene, both, audio);
  // Items go slice by slice, and within a slice in the order of the requested tracks. The project
  // volume multiplies the microphone only: 0.5 * 2 = 1 for a, while its system audio stays at
  // 0.25. The boost also goes to the microphone alone. A muted track keeps its item and is only
  // flagged.
  const std::vector<AudioItem> expected = {
      {"a", 0, 2000, 0, 1000, 0.5, 1, 6, 0, kMic, false},
      {"a", 0, 2000, 0, 1000, 0.5, 0.25, 0, 0, kSys, true},
      {"b", 2500, 3500, 3000, 4000, 1, 2, 6, 0, kMic, false},
      {"b", 2500, 3500, 3000, 4000, 1, 1, 0, 0, kSys, true},
  };
  EXPECT_EQ(items, expected);

  vl_project::Scene cards_only;
  cards_only.slices = {card("c", 0, 1000)};
  EXPECT_TRUE(clip_audio_items(cards_only, both, audio).empty());
  const AudioClipTrack twice[] = {kMic, kMic};
  // A track named twice is not merged when slices are the source: 2 recorded slices times 2
  // requests give 4 items.
  EXPECT_EQ(clip_audio_items(scene, twice, audio).size(), 4u);
}

TEST(AudioLaneItems, MicrophoneBoostIsClamped) {
  struct Case {
    std::optional<double> config;
    double boost;
  };
  // The range is 0 to 24 dB. Infinity gives 0, not the upper limit, so a value that is not finite
  // counts as no boost instead of being clamped.
  const Case kCases[] = {{30, 24}, {-5, 0}, {kInf, 0}, {kNaN, 0}, {std::nullopt, 0}, {6.5, 6.5}};
  vl_project::Scene scene;
  scene.slices = {recorded("a", 0, 1000)};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.config.value_or(-999));
    vl_project::AudioConfig audio;
    audio.vl_microphone_boost_db = c.config;
    const AudioClipTrack mic[] = {kMic};
    EXPECT_EQ(clip_audio_items(scene, mic, audio).at(0).boost_db, c.boost);
  }
}

// Once a clip list is stored, slice a no longer yields items. System clips use their own volume
// and boost, whereas the microphone clip takes the project volume (0.5 * 3 = 1.5) and the project
// boost of 4.
TEST(AudioLaneItems, DetachedClipsReplaceTheSlices) {
  vl_project::Scene scene;
  scene.slices = {recorded("a", 0, 1000)};
  vl_project::AudioClip sys = audio_clip("sys", 100, 1000, 2, kSys);
  sys.boost_db = 6;
  sys.volume = 0.5;
  vl_project::AudioClip mic = audio_clip("mic", 0, 1000, 1, kMic);
  mic.speed = 2;
  mic.volume = 0.5;
  vl_project::AudioClip stalled = audio_clip("stalled", 0, 1000, 0, kSys);
  stalled.speed = 0;
  vl_project::AudioClip broken = audio_clip("broken", 0, 1000, 0, kSys);
  broken.speed = -2;  // NaN cannot be stored: it is written as null
  vl_project::tracks::write_audio_clips(scene, std::vector{sys, mic, stalled, broken});
  vl_project::AudioConfig audio;
  audio.volume = 3;
  audio.mute_microphone = true;
  audio.vl_microphone_boost_db = 4;

  // kSys is asked for twice, yet each clip comes out once and in the order written: here the
  // request works as a filter, unlike with slices.
  const AudioClipTrack both[] = {kSys, kMic, kSys};
  const auto items = clip_audio_items(scene, both, audio);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], (AudioItem{"sys", 100, 1100, 0, 1000, 1, 0.5, 6, 2, kSys, false}));
  // Speed 2 plays 1000 ms of source in 500 ms of output.
  EXPECT_EQ(items[1], (AudioItem{"mic", 0, 500, 0, 1000, 2, 1.5, 4, 1, kMic, true}));
  // A stored speed of 0 or below plays as the slowest speed, never over an endless span.
  for (const AudioItem& slow : {items[2], items[3]}) {
    SCOPED_TRACE(slow.id);
    // 1000 ms at the slowest speed, 0.01, lasts 100000 ms.
    EXPECT_EQ(slow.output_end_ms, 100000);
    EXPECT_EQ(slow.tempo, 0.01);
    EXPECT_EQ(slow.boost_db, 0);
  }
  const AudioClipTrack mic_only[] = {kMic};
  EXPECT_EQ(clip_audio_items(scene, mic_only, audio).size(), 1u);

  // A stored list without clips still counts as detached audio, so the result is silence and not a
  // return to slice a.
  vl_project::Scene empty_list = scene;
  vl_project::tracks::write_audio_clips(empty_list, std::vector<vl_project::AudioClip>());
  EXPECT_TRUE(clip_audio_items(empty_list, both, audio).empty());
}

TEST(VoiceOverSpans, PlacedThroughTheSlices) {
  vl_project::Scene scene;
  // [0,1000] plays 0..1000, [1000,3000] plays 5000..6000 at half speed; timeline end 3000.
  scene.slices = {recorded("a", 0, 1000), recorded("b", 5000, 6000, 2)};
  // Source 5500 is 500 ms into b, which starts at output 1000 and runs at half speed: 1000 + 500 *
  // 2 = 2000. The voice-over's own time scale turns 300 ms into 600, hence the end at 2600. An
  // offset that is not a number becomes 0 and the boost of 99 stops at 24.
  vl_project::VoiceOver slow = voice_over("slow", 5500, 300);
  slow.time_scale = 2;
  slow.file_offset_ms = kNaN;
  slow.boost_db = 99;
  vl_project::VoiceOver offset = voice_over("offset", 100, 200);
  offset.file_offset_ms = 40;
  offset.boost_db = -1;
  vl_project::VoiceOver no_file = voice_over("no_file", 0, 100);
  no_file.file_name.clear();
  // Slices include their start but not their end, so source 1000 belongs to neither slice and
  // at_end gets no place. A missing file name and a duration of zero or NaN also drop the entry.
  scene.voice_overs = {slow,
                       offset,
                       voice_over("long", 5900, 5000),
                       voice_over("cut_away", 3000, 100),
                       voice_over("at_end", 1000, 100),
                       no_file,
                       voice_over("zero", 0, 0),
                       voice_over("nan", 0, kNaN),
                       voice_over("same_start", 100, 50)};
  const auto spans = voice_over_spans(scene, timeline::build_segments(scene.slices));
  std::vector<std::string> ids;
  for (const auto& s : spans) ids.push_back(s.id);
  // Spans are sorted by output start, and equal starts keep their stored order: offset stays ahead
  // of same_start, both at 100.
  EXPECT_EQ(ids, (std::vector<std::string>{"offset", "same_start", "slow", "long"}));
  EXPECT_EQ(spans[0], (VoiceOverSpan{"offset", "offset.wav", 100, 300, 40, 1, 0, 0, false}));
  EXPECT_EQ(spans[2], (VoiceOverSpan{"slow", "slow.wav", 2000, 2600, 0, 1, 24, 0, false}));
  // Source 5900 lands at 1000 + 900 * 2 = 2800; without the cut it would run to 7800.
  EXPECT_EQ(spans[3].output_start_ms, 2800);
  EXPECT_EQ(spans[3].output_end_ms, 3000);  // cut at the timeline end
  EXPECT_TRUE(voice_over_spans(scene, {}).empty());
}

vl_project::Project project_with(vl_project::Scene scene, bool music) {
  vl_project::Project p;
  if (music) p.config.audio.background_audio_file_name = "song.mp3";
  p.scenes.push_back(std::move(scene));
  return p;
}

TEST(MusicParts, ImplicitStoredOrNone) {
  vl_project::Scene scene;
  scene.slices = {recorded("a", 0, 60000)};
  const auto segments = timeline::build_segments(scene.slices);
  // With a music file but no stored clips, one part named "music" is made up that covers the whole
  // timeline.
  const auto implicit = music_parts(project_with(scene, true), segments);
  ASSERT_EQ(implicit.size(), 1u);
  vl_project::MusicClip want;
  want.id = "music";
  want.duration_ms = 60000;
  EXPECT_EQ(implicit[0], want);
  // Without segments the part remains, with length 0, so at(0) is valid.
  EXPECT_EQ(music_parts(project_with(scene, true), {}).at(0).duration_ms, 0);

  vl_project::MusicClip stored;
  stored.id = "m1";
  stored.layer = 3;
  vl_project::tracks::write_music_clips(scene, std::vector{stored});
  EXPECT_EQ(music_parts(project_with(scene, true), segments), std::vector{stored});
  // Stored music clips count for nothing when the project names no music file.
  EXPECT_TRUE(music_parts(project_with(scene, false), segments).empty());
  EXPECT_TRUE(music_parts(vl_project::Project(), segments).empty());
}

TEST(AudioLaneEntries, ClipsThenVoiceOversThenMusic) {
  vl_project::Scene scene;
  scene.slices = {recorded("a", 0, 60000)};
  scene.voice_overs = {voice_over("v", 1000, 2000)};
  scene.voice_overs[0].layer = 2;
  vl_project::tracks::write_audio_clips(scene, std::vector{audio_clip("clip", 0, 5000, 0)});
  const auto segments = timeline::build_segments(scene.slices);
  const auto entries = audio_lane_items(project_with(scene, true), segments);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, (LaneKey{LaneKind::Clip, "clip"}));
  const LaneEntry vo{{LaneKind::VoiceOver, "v"}, 1000, 2000, 2};
  EXPECT_EQ(entries[1], vo);
  // The made-up music part overlaps both other entries and takes the lowest row that is free for
  // its whole length.
  EXPECT_EQ(entries[2], (LaneEntry{{LaneKind::Music, "music"}, 0, 60000, 1}));  // rows 0 and 2 are taken
  EXPECT_EQ(lane_row_count(entries), 3u);

  // A clip out of the music's way leaves it row 0.
  vl_project::tracks::write_audio_clips(scene, std::vector{audio_clip("clip", 60000, 1000, 0)});
  scene.voice_overs.clear();
  EXPECT_EQ(audio_lane_items(project_with(scene, true), segments).back().layer, 0u);
  EXPECT_TRUE(audio_lane_items(vl_project::Project(), segments).empty());
}

TEST(AudioLaneEntries, RowCount) {
  // The count is the highest row plus one, not the number of entries, and never below 1. For the
  // largest 32-bit row, adding one would wrap to 0, and the result is still 1.
  EXPECT_EQ(lane_row_count({}), 1u);
  const std::vector<LaneEntry> rows = {{{LaneKind::Clip, "a"}, 0, 1, 0}, {{LaneKind::Clip, "b"}, 0, 1, 3}};
  EXPECT_EQ(lane_row_count(rows), 4u);
  const std::vector<LaneEntry> top = {{{LaneKind::Clip, "a"}, 0, 1, std::numeric_limits<std::uint32_t>::max()}};
  EXPECT_EQ(lane_row_count(top), 1u);
}

TEST(AudioLaneEntries, OverlapRule) {
  // b covers 5000 to 8000 with the end left out, so ranges that only touch either edge do not
  // overlap.
  const LaneEntry b{{LaneKind::Clip, "b"}, 5000, 3000};
  EXPECT_FALSE(lane_overlaps(0, 5000, b));
  EXPECT_FALSE(lane_overlaps(8000, 9000, b));
  EXPECT_TRUE(lane_overlaps(0, 5001, b));
  // A comparison with NaN is false, so a plain "end > 5000" would answer no here; an end that is
  // not a number must not rule out the overlap.
  EXPECT_TRUE(lane_overlaps(6000, kNaN, b));
  EXPECT_FALSE(lane_overlaps(kNaN, 100, b));  // the start test alone decides
}

}  // namespace
}  // namespace vl_engine::lanes
