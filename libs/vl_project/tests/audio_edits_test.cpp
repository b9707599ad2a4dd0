/*
 * Checks the edits on a scene's audio clips and music clips: splitting, detaching from slices,
 * placing, moving between layers and fading. Clips sit on an output timeline but read from source
 * time, and speed links the two, so many expected values are source spans divided by speed. The
 * helpers clip() and music() fill only the fields the tests need. Several tests run a chain of
 * edits on one vector, so a later expectation depends on the edits before it.
 */
#include "vl_project/audio_edits.h"

#include "vl_project/ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_project::tracks {
namespace {

// length is source time, so the clip lasts length / speed on the output timeline. source_start_ms
// keeps its default.
AudioClip clip(std::string id, double start, double length, std::uint32_t layer = 0) {
  AudioClip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.source_end_ms = length;
  c.layer = layer;
  return c;
}

TEST(AudioClipSplit, CutsStrictlyInsideFiftyMsOfBothEnds) {
  struct Case {
    double t;
    bool split;
  };
  // At speed 2 the 10000 ms of source last 5000 ms, so the clip spans 1000 to 6000. Exactly 50 ms
  // from either end is refused; 50.5 ms is enough.
  for (const Case c : {Case{1050, false}, Case{5950, false}, Case{1050.5, true}, Case{5949.5, true}}) {
    SCOPED_TRACE(c.t);
    AudioClip a = clip("a", 1000, 10000);
    a.speed = 2;
    EXPECT_EQ(a.split_at(c.t).has_value(), c.split);
  }
  AudioClip a = clip("a", 1000, 10000);
  a.speed = 2;
  a.boost_db = 3;
  a.track = AudioClipTrack::SystemAudio;
  // The cut is 2000 ms into the output, which at speed 2 is 4000 ms of source. split_at shortens
  // the clip itself to the left part and returns the right part under a new id with the other
  // settings kept.
  const auto right = a.split_at(3000);
  ASSERT_TRUE(right);
  EXPECT_EQ(a.source_end_ms, 4000);
  EXPECT_NE(right->id, "a");
  EXPECT_EQ(right->output_start_ms, 3000);
  EXPECT_EQ(right->source_start_ms, 4000);
  EXPECT_EQ(right->source_end_ms, 10000);
  EXPECT_EQ(right->speed, 2);
  EXPECT_EQ(right->boost_db, 3);
  EXPECT_EQ(right->track, AudioClipTrack::SystemAudio);
}

TEST(AudioClipSplit, ABrokenSpeedNeverGivesAnInfiniteOrNegativeSpan) {
  // Zero, negative, NaN and too small speeds all act as 0.01, so 1000 ms of source last 1000 /
  // 0.01 = 100000 ms.
  for (double speed : {0.0, -2.0, std::nan(""), 0.001}) {
    SCOPED_TRACE(speed);
    AudioClip a = clip("a", 0, 1000);
    a.speed = speed;
    EXPECT_EQ(a.output_length(), 100000);  // as at 0.01
    std::vector<AudioClip> clips{a, clip("b", 0, 1000)};
    // "b" is the clip being placed, so its own span does not block it. "a" fills 0 to 100000,
    // which leaves 100000 as the first free start.
    const auto start = nearest_free_start(clips, 0, 500, 0, "b");
    ASSERT_TRUE(start);
    EXPECT_TRUE(std::isfinite(*start));
    EXPECT_EQ(*start, 100000);
    const auto right = a.split_at(50000);
    ASSERT_TRUE(right);
    EXPECT_EQ(a.source_end_ms, 500);
    EXPECT_EQ(right->source_start_ms, 500);
    EXPECT_EQ(right->output_end_ms(), 100000);
  }
}

TEST(AudioEdits, DetachLaysOutSlicesAndSkipsTitleCards) {
  Scene scene;
  Slice slow;
  slow.source_end_ms = 10000;
  slow.time_scale = 0.5;
  slow.volume = 0.7;
  slow.system_audio_volume = 0.2;
  Slice card;
  card.card = Card{2000, std::nullopt};
  Slice stretched;
  stretched.source_start_ms = 10000;
  stretched.source_end_ms = 11000;
  // The matching speed would be 1 / 200 = 0.005, which is raised to the lower limit of 0.01.
  stretched.time_scale = 200;
  scene.slices = {slow, card, stretched};
  // The slow slice lasts 10000 * 0.5 = 5000 ms and the card 2000 ms, so the third slice starts at
  // 7000. The card yields no clip but still takes up its time. The other two slices give one clip
  // per requested track, microphone first.
  const auto clips = detach_audio(scene, {AudioClipTrack::Microphone, AudioClipTrack::SystemAudio});
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[0].output_start_ms, 0);
  EXPECT_EQ(clips[0].speed, 2);
  EXPECT_EQ(clips[0].volume, 0.7);
  EXPECT_EQ(clips[1].track, AudioClipTrack::SystemAudio);
  EXPECT_EQ(clips[1].volume, 0.2);
  EXPECT_EQ(clips[2].output_start_ms, 7000);
  EXPECT_EQ(clips[3].output_start_ms, 7000);
  EXPECT_EQ(clips[2].speed, 0.01);
  EXPECT_NE(clips[0].id, clips[1].id);
}

TEST(AudioEdits, NearestFreeStartAndPlacement) {
  const std::vector<AudioClip> clips{clip("a", 0, 1000), clip("b", 1500, 1500), clip("other-layer", 1000, 500, 1)};
  struct Case {
    double length;
    double wanted;
    double start;
  };
  // Layer 0 is free from 1000 to 1500 and from 3000 on. A 400 ms clip wanted at 1200 would end at
  // 1600, so it slides back to 1100; 600 ms does not fit the gap and goes to 3000; 500 ms fits it
  // exactly.
  for (const Case c : {Case{400, 1200, 1100}, Case{600, 1200, 3000}, Case{400, -50, 1000}, Case{500, 900, 1000}}) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(nearest_free_start(clips, 0, c.length, c.wanted, ""), c.start);
  }
  EXPECT_FALSE(nearest_free_start(clips, 0, std::nan(""), 0, ""));
  EXPECT_EQ(nearest_free_start(clips, 0, 400, std::nan(""), ""), 1000);  // wanted as 0
  // The arguments are start and end, and spans that only touch do not overlap. One ms earlier, at
  // 999, the range runs into "a".
  EXPECT_TRUE(audio_range_free(clips, 0, 1000, 1500, ""));
  EXPECT_FALSE(audio_range_free(clips, 0, 999, 1500, ""));
  EXPECT_TRUE(audio_range_free(clips, 0, 0, 1000, "a"));

  std::vector<AudioClip> moving = clips;
  EXPECT_TRUE(place_audio_clip(moving, "other-layer", 0, 1200));
  EXPECT_EQ(moving[2].layer, 0u);
  EXPECT_EQ(moving[2].output_start_ms, 1000);  // the 500 ms gap before "b" holds it exactly
  EXPECT_FALSE(place_audio_clip(moving, "missing", 0, 0));

  const DragLimits limits = audio_drag_limits(clips, "b");
  // Only neighbours on the same layer limit a drag: "other-layer" ends right where "b" starts, yet
  // the limit is the end of "a". A side without a neighbour has no limit.
  EXPECT_EQ(limits.end_before, 1000);
  EXPECT_FALSE(limits.start_after);
  EXPECT_EQ(audio_drag_limits(clips, "a").start_after, 1500);
  EXPECT_FALSE(audio_drag_limits(clips, "missing").end_before);
}

TEST(AudioEdits, LayersRenumberAndShift) {
  // Gaps in the numbering close while the order of the lanes stays: 3 and 7 become 0 and 1.
  std::vector<AudioClip> clips{clip("a", 0, 10, 3), clip("b", 0, 10, 7)};
  compact_audio_layers(clips);
  EXPECT_EQ(clips[0].layer, 0u);
  EXPECT_EQ(clips[1].layer, 1u);
  std::vector<AudioClip> single{clip("a", 0, 10, 4)};
  compact_audio_layers(single);
  EXPECT_EQ(single[0].layer, 0u);

  // Each shift works on the result of the one before and returns the layer after renumbering. In
  // the last move "a" leaves lane 0 for a new lane at the bottom, so "b" and "c" move up and "a"
  // ends on 2.
  std::vector<AudioClip> three{clip("a", 0, 10, 0), clip("b", 0, 10, 1), clip("c", 0, 10, 2)};
  EXPECT_EQ(shift_audio_layer(three, "c", 1), 2u);  // to a new lane 3, renumbered back to 2
  EXPECT_EQ(shift_audio_layer(three, "a", -1), 0u);
  EXPECT_EQ(shift_audio_layer(three, "a", 5), 2u);  // below the last lane: a lane of its own
  EXPECT_FALSE(shift_audio_layer(three, "missing", 1));
}

TEST(AudioEdits, SplitMovesTheRightPartToTheFirstFreeLayerBelow) {
  std::vector<AudioClip> clips{clip("a", 0, 10000, 0), clip("busy", 4000, 2000, 1), clip("z", 0, 10, 2)};
  EXPECT_FALSE(split_audio_clip(clips, "a", 40, false));
  const auto right = split_audio_clip(clips, "a", 5000, true);
  ASSERT_TRUE(right);
  ASSERT_EQ(clips.size(), 4u);
  // The new part is inserted right after the clip it came from, ahead of "busy", so indexes taken
  // before the split no longer hold.
  EXPECT_EQ(clips[1].id, *right);
  EXPECT_EQ(clips[1].layer, 2u);  // layer 1 is busy at 5000; "z" on 2 ends long before
  // "a" now ends at 5000. Without the move to another layer, the right part stays on layer 0.
  const auto stay = split_audio_clip(clips, "a", 2500, false);
  ASSERT_TRUE(stay);
  EXPECT_EQ(clips[1].layer, 0u);
}

MusicClip music(std::string id, double start, double duration, double fade_in = 1000, double fade_out = 1000) {
  MusicClip m;
  m.id = std::move(id);
  m.output_start_ms = start;
  m.duration_ms = duration;
  m.fade_in_ms = fade_in;
  m.fade_out_ms = fade_out;
  return m;
}

TEST(MusicClips, SplitAtLeast200MsInsideAndFadeAtTheJoint) {
  // The clip spans 1000 to 11000. Unlike the audio clip split, the limit itself is allowed: 1200
  // and 10800 are exactly 200 ms inside.
  for (const auto& [t, ok] : {std::pair{1199.9, false}, {10800.1, false}, {1200.0, true}, {10800.0, true}}) {
    MusicClip m = music("m", 1000, 10000);
    EXPECT_EQ(split_music_clip(m, t).has_value(), ok) << t;
  }
  MusicClip m = music("m", 1000, 10000, 300, 2000);
  m.file_offset_ms = 500;
  m.file_name = "song.mp3";
  // The outer fades of 300 and 2000 stay with their ends, and the two new ends at the joint get
  // 1000 each. The right part starts 3000 ms later in the file, so its offset is 500 + 3000 =
  // 3500.
  const auto right = split_music_clip(m, 4000);
  ASSERT_TRUE(right);
  EXPECT_EQ(m.duration_ms, 3000);
  EXPECT_EQ(m.fade_out_ms, 1000);
  EXPECT_EQ(m.fade_in_ms, 300);
  EXPECT_EQ(m.file_offset_ms, 500);
  EXPECT_NE(right->id, "m");
  EXPECT_EQ(right->output_start_ms, 4000);
  EXPECT_EQ(right->duration_ms, 7000);
  EXPECT_EQ(right->file_offset_ms, 3500);
  EXPECT_EQ(right->fade_in_ms, 1000);
  EXPECT_EQ(right->fade_out_ms, 2000);
  EXPECT_EQ(right->file_name, "song.mp3");
}

TEST(MusicClips, FadesVanishAtJointsAndNeverExceedTheClip) {
  using Fades = std::vector<std::pair<double, double>>;
  // A gap of 3 ms still counts as a joint, so the fades facing each other become 0. Fades longer
  // than the clip together are cut to fit, 800 + 800 on 1000 ms giving 500 each, and a negative
  // fade counts as 0.
  EXPECT_EQ(music_fades({music("a", 0, 5000), music("b", 5003, 5000)}), (Fades{{1000, 0}, {0, 1000}}));
  EXPECT_EQ(music_fades({music("a", 0, 1000, 800, 800)}), (Fades{{500, 500}}));
  EXPECT_EQ(music_fades({music("a", 0, 1000, -5, 200)}), (Fades{{0, 200}}));
  const MusicClip m = music("a", 1000, 4000);
  // The clip spans 1000 to 5000 and the last argument is a time on the output timeline. At 4750
  // there are 250 of the 1000 ms of fade left, so the gain is 0.25. With no fade in, the gain is 1
  // from the very start.
  EXPECT_EQ(music_fade_gain(m, 1000, 1000, 1000), 0);
  EXPECT_EQ(music_fade_gain(m, 1000, 1000, 1500), 0.5);
  EXPECT_EQ(music_fade_gain(m, 1000, 1000, 3000), 1);
  EXPECT_EQ(music_fade_gain(m, 1000, 1000, 4750), 0.25);
  EXPECT_EQ(music_fade_gain(m, 0, 1000, 1000), 1);
}

}  // namespace
}  // namespace vl_project::tracks
