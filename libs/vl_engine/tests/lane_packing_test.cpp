/*
 * Checks how detached audio clips, voice-overs and music share the rows of the audio lanes.
 * pack_audio_lanes gives overlapping entries different rows without moving them in time,
 * apply_lane_items writes rows and starts back to the project, and move_lane_item changes one
 * entry's row and shifts it to a free place there. split_voice_over is tested on a scene directly.
 * The calls take segments built from the scene's slices, since voice-overs are stored in source
 * time while lanes work in output time.
 */
#include "vl_engine/lane_packing.h"

#include "scene_fixture.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace vl_engine::lanes {
namespace {

using namespace vl_engine::testing;
using vl_project::AudioClip;
using vl_project::Project;

// The whole project as text, so that a comparison notices a change in any stored field, not just
// in rows.
std::string serialised(const Project& p) { return vl_json::print_compact(vl_json::to_value(p)); }

// The position is given in source time; in these tests it equals output time because the single
// slice starts at 0 and is neither cut nor sped up.
vl_project::VoiceOver packed_voice_over(std::string id, double source_ms, double duration_ms, std::uint32_t layer = 0) {
  vl_project::VoiceOver v;
  v.id = std::move(id);
  v.file_name = "take.wav";
  v.source_start_ms = source_ms;
  v.voiceover_duration_ms = duration_ms;
  v.layer = layer;
  return v;
}

vl_project::MusicClip music(std::string id, double start, double duration, std::uint32_t layer) {
  vl_project::MusicClip m;
  m.id = std::move(id);
  m.output_start_ms = start;
  m.duration_ms = duration;
  m.layer = layer;
  return m;
}

// One 60 s slice; the given detached clips, voice-overs and (when set) stored music.
Project project_of(std::vector<AudioClip> clips, std::vector<vl_project::VoiceOver> voice_overs = {},
                   std::optional<std::vector<vl_project::MusicClip>> stored_music = std::vector<vl_project::MusicClip>(),
                   bool background = false) {
  // The default music argument is an empty list, which is stored as such and means "no music".
  // Passing nullopt stores no list, and that is the state in which packing may add the implicit
  // background music.
  Project p;
  if (background) p.config.audio.background_audio_file_name = "song.mp3";
  vl_project::Scene scene;
  scene.slices = {recorded("s", 0, 60000)};
  scene.voice_overs = std::move(voice_overs);
  // Without clips the list is not written at all.
  if (!clips.empty()) vl_project::tracks::write_audio_clips(scene, clips);
  vl_project::tracks::write_music_clips(scene, stored_music);
  p.scenes.push_back(std::move(scene));
  return p;
}

// Rows in stored order, not in time order; an absent or unreadable list gives no rows.
std::vector<std::uint32_t> clip_rows(const Project& p) {
  std::vector<std::uint32_t> rows;
  for (const AudioClip& c : vl_project::tracks::read_audio_clips(p.scenes[0]).value_or(std::vector<AudioClip>()))
    rows.push_back(c.layer);
  return rows;
}

TEST(LanePacking, KeepsEntriesOfOneRowApart) {
  struct Case {
    const char* what;
    std::vector<AudioClip> clips;
    std::vector<std::uint32_t> rows;
  };
  // Entries are placed by start time, not by list position: b at 3000 listed first still yields
  // row 0 to a. Ends are exclusive, so a clip ending at 5000 and one starting there share a row.
  // Empty rows are closed up, turning rows 0 and 2 into 0 and 1, but an entry keeps its row order
  // where it can.
  const Case kCases[] = {
      {"overlap", {audio_clip("a", 0, 5000), audio_clip("b", 3000, 5000)}, {0, 1}},
      {"later one listed first", {audio_clip("b", 3000, 5000), audio_clip("a", 0, 5000)}, {1, 0}},
      {"touching", {audio_clip("a", 0, 5000), audio_clip("b", 5000, 3000)}, {0, 0}},
      {"gap in rows", {audio_clip("a", 0, 5000, 0), audio_clip("b", 0, 5000, 2)}, {0, 1}},
      {"own row kept", {audio_clip("a", 0, 5000, 1), audio_clip("b", 0, 5000, 0)}, {1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Project p = project_of(c.clips);
    const auto segments = timeline::build_segments(p.scenes[0].slices);
    pack_audio_lanes(p, segments);
    EXPECT_EQ(clip_rows(p), c.rows);
  }
}

TEST(LanePacking, DetachedClipsArePlacedBeforeVoiceOvers) {
  // The clip covers 1000 to 6000 and the voice-over 0 to 3000. Although the voice-over starts
  // earlier, it is the one that gives way.
  Project p = project_of({audio_clip("a", 1000, 5000)}, {packed_voice_over("v", 0, 3000)});
  const auto segments = timeline::build_segments(p.scenes[0].slices);
  pack_audio_lanes(p, segments);
  EXPECT_EQ(clip_rows(p), std::vector<std::uint32_t>{0});
  EXPECT_EQ(p.scenes[0].voice_overs[0].layer, 1u);
  EXPECT_EQ(p.scenes[0].voice_overs[0].source_start_ms, 0);  // packing never moves in time
}

TEST(LanePacking, PackedProjectIsLeftAlone) {
  // Already packed: a and the later voice-over share row 0, b overlaps a on row 1, and the music
  // spans everything on row 2.
  Project p = project_of({audio_clip("a", 0, 5000), audio_clip("b", 0, 5000, 1)}, {packed_voice_over("v", 9000, 100)},
                         std::vector{music("m", 0, 60000, 2)}, true);
  const std::string before = serialised(p);
  pack_audio_lanes(p, timeline::build_segments(p.scenes[0].slices));
  EXPECT_EQ(serialised(p), before);
}

TEST(LanePacking, FirstPackingStoresTheImplicitMusic) {
  Project p = project_of({audio_clip("a", 0, 5000)}, {}, std::nullopt, true);
  const auto segments = timeline::build_segments(p.scenes[0].slices);
  pack_audio_lanes(p, segments);
  const auto stored = vl_project::tracks::read_music_clips(p.scenes[0]);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].id, "music");
  // The implicit music covers the whole 60 s timeline, so it overlaps the clip and goes to row 1.
  EXPECT_EQ((*stored)[0].duration_ms, 60000);
  EXPECT_EQ((*stored)[0].layer, 1u);
  // A second packing finds the music stored and must add nothing.
  const std::string once = serialised(p);
  pack_audio_lanes(p, segments);
  EXPECT_EQ(serialised(p), once);

  // An unreadable music list counts as none and is replaced; an unreadable clip list stays.
  Project broken = project_of({}, {}, std::nullopt, true);
  put_raw(broken.scenes[0], "vlMusicClips", R"([{"id":1}])");
  put_raw(broken.scenes[0], "vlAudioClips", R"([["x"]])");
  pack_audio_lanes(broken, segments);
  EXPECT_EQ(vl_project::tracks::read_music_clips(broken.scenes[0]).value().at(0).id, "music");
  EXPECT_EQ(vl_json::print_compact(*broken.scenes[0].extra.get("vlAudioClips")), R"([["x"]])");

  Project no_scenes;
  // A project without scenes is accepted and stays empty.
  pack_audio_lanes(no_scenes, segments);
  EXPECT_TRUE(no_scenes.scenes.empty());
}

TEST(LanePacking, ApplyWritesRowsAndStarts) {
  Project p = project_of({audio_clip("a", 0, 5000)}, {packed_voice_over("v", 10000, 3000), packed_voice_over("w", 20000, 1000)},
                         std::vector{music("m", 0, 1000, 0)}, true);
  const auto segments = timeline::build_segments(p.scenes[0].slices);
  // An entry holds its kind and id, start, duration and row. The last one names a clip the project
  // does not have, and the others must still be applied.
  const std::vector<LaneEntry> entries = {
      {{LaneKind::Clip, "a"}, 700, 5000, 2},        {{LaneKind::VoiceOver, "v"}, 10000.4, 3000, 3},
      {{LaneKind::VoiceOver, "w"}, 25000, 1000, 1}, {{LaneKind::Music, "m"}, 4000, 1000, 4},
      {{LaneKind::Clip, "unknown"}, 0, 1, 9}};
  apply_lane_items(p, segments, entries);
  const auto clips = vl_project::tracks::read_audio_clips(p.scenes[0]).value();
  EXPECT_EQ(clips[0].layer, 2u);
  EXPECT_EQ(clips[0].output_start_ms, 700);
  const auto& vos = p.scenes[0].voice_overs;
  EXPECT_EQ(vos[0].layer, 3u);
  EXPECT_EQ(vos[0].source_start_ms, 10000);  // within 0.5 ms: not moved
  EXPECT_EQ(vos[1].layer, 1u);
  EXPECT_EQ(vos[1].source_start_ms, 25000);  // moved: the source time under the new start
  const auto parts = vl_project::tracks::read_music_clips(p.scenes[0]).value();
  EXPECT_EQ(parts[0].layer, 4u);
  EXPECT_EQ(parts[0].output_start_ms, 4000);
}

TEST(LanePacking, MoveToTheNextRow) {
  // The clip and the voice-over overlap on row 0 on purpose: the project is not packed before the
  // move.
  Project p = project_of({audio_clip("a", 0, 5000, 0), audio_clip("b", 2000, 5000, 1)}, {packed_voice_over("v", 0, 1000)});
  const auto segments = timeline::build_segments(p.scenes[0].slices);
  // Row 1 holds b at [2000, 7000): a fits from 7000 on; the voice-over keeps row 0.
  EXPECT_EQ(move_lane_item(p, segments, {LaneKind::Clip, "a"}, 1), 1u);
  const auto clips = vl_project::tracks::read_audio_clips(p.scenes[0]).value();
  EXPECT_EQ(clips[0].output_start_ms, 7000);
  // An unknown entry gives no row, which callers must tell apart from row 0.
  EXPECT_EQ(move_lane_item(p, segments, {LaneKind::Clip, "nothing"}, 1), std::nullopt);

  // A move that shifts a voice-over in time moves its source start.
  Project q = project_of({audio_clip("a", 0, 5000, 0)}, {packed_voice_over("v", 3000, 1000, 1)});
  // On row 0 the voice-over's 3000 to 4000 is taken by the clip, so it moves to the clip's end at
  // 5000.
  EXPECT_TRUE(move_lane_item(q, segments, {LaneKind::VoiceOver, "v"}, -1));
  EXPECT_EQ(q.scenes[0].voice_overs[0].source_start_ms, 5000);
}

// Ids are unique within a kind only: a voice-over that shares its id with a detached clip is
// still another entry, placed and moved by itself.
TEST(LanePacking, KindsSharingAnIdStayApart) {
  Project p = project_of({audio_clip("x", 0, 5000, 0)}, {packed_voice_over("x", 1000, 1000, 0)});
  const auto segments = timeline::build_segments(p.scenes[0].slices);
  pack_audio_lanes(p, segments);
  EXPECT_EQ(clip_rows(p), std::vector<std::uint32_t>{0});
  EXPECT_EQ(p.scenes[0].voice_overs[0].layer, 1u);  // it overlaps the clip on row 0

  // The result is the new row, 0 here. Only the voice-over may change; a lookup by id alone could
  // pick the clip.
  EXPECT_EQ(move_lane_item(p, segments, {LaneKind::VoiceOver, "x"}, -1), 0u);
  EXPECT_EQ(clip_rows(p), std::vector<std::uint32_t>{0});
  EXPECT_EQ(p.scenes[0].voice_overs[0].layer, 0u);
  EXPECT_EQ(p.scenes[0].voice_overs[0].source_start_ms, 5000);  // after the clip on row 0
}

TEST(VoiceOverSplit, CutsAtLeast200MsInside) {
  vl_project::Scene scene;
  scene.slices = {recorded("s", 0, 60000)};
  scene.voice_overs = {packed_voice_over("v", 10000, 10000)};
  scene.voice_overs[0].file_offset_ms = 1500;
  scene.voice_overs[0].extra.insert("kept", vl_json::Value(true));
  const auto segments = timeline::build_segments(scene.slices);
  // The voice-over runs from 10000 to 20000. The first two times leave 199.9 ms on one side, the
  // others lie outside it.
  for (double t : {10199.9, 19800.1, 5000.0, 30000.0}) {
    SCOPED_TRACE(t);
    vl_project::Scene copy = scene;
    EXPECT_EQ(split_voice_over(copy, segments, "v", t), std::nullopt);
    // A refused split must leave the scene as it was.
    EXPECT_EQ(copy, scene);
  }
  EXPECT_EQ(split_voice_over(scene, segments, "missing", 15000), std::nullopt);

  // Exactly 200 ms from either end is still allowed.
  for (double t : {10200.0, 19800.0, 13000.0}) {
    SCOPED_TRACE(t);
    vl_project::Scene copy = scene;
    const auto id = split_voice_over(copy, segments, "v", t);
    ASSERT_TRUE(id);
    ASSERT_EQ(copy.voice_overs.size(), 2u);
    // For a cut at 13000, d is 3000: the left part lasts 3000, the right starts at 13000, lasts
    // 7000 and reads its file from 1500 + 3000 = 4500.
    const double d = t - 10000;
    EXPECT_EQ(copy.voice_overs[0].voiceover_duration_ms, d);
    // Starts as a copy of the original, so file name, row and extra values must carry over to the
    // right part; only the fields set below may differ.
    vl_project::VoiceOver right = scene.voice_overs[0];
    right.id = *id;
    right.source_start_ms = t;
    right.voiceover_duration_ms = 10000 - d;
    right.file_offset_ms = 1500 + d;
    EXPECT_EQ(copy.voice_overs[1], right);
  }
}

}  // namespace
}  // namespace vl_engine::lanes
