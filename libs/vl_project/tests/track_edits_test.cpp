/*
 * Drives the track-list edits with tracks parsed from JSON text or clips built by hand, and
 * compares ids, track positions, times and group keys with fixed values. The edits change the list
 * they are given, so the loops over several cases parse a fresh list per round. The add and group
 * tests do the opposite: their steps build on one another, and moving one changes the values
 * expected after it.
 */
#include "vl_project/track_edits.h"

#include "vl_json/print.h"
#include "vl_project/new_items.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_project::tracks {
namespace {

std::vector<Track> tracks_of(std::string_view text) {
  auto v = vl_json::parse(text);
  EXPECT_TRUE(v) << text;
  auto list = tracks_from_value(*v);
  EXPECT_TRUE(list) << list.error().text();
  // A list that fails to read is reported and then replaced by an empty one, so the calling test
  // goes on with no tracks.
  return list ? *list : std::vector<Track>();
}

// "track-id:clip-id,clip-id track-id:..." for a compact view of a list.
std::string layout_of(const std::vector<Track>& tracks) {
  std::string out;
  for (const Track& t : tracks) {
    out += (out.empty() ? "" : " ") + t.id + ":";
    for (std::size_t i = 0; i < t.clips.size(); ++i) out += (i ? "," : "") + t.clips[i].id;
  }
  return out;
}

// Source start and speed keep their defaults, so `length` is also the time taken on the output:
// start 1000 and length 2000 end at 3000. Title content is what makes the add choose a text track.
Clip clip_at(std::string id, double start, double length, bool text) {
  Clip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.source_end_ms = length;
  if (text) c.text = new_title_content("T");
  return c;
}

TEST(TrackEdits, RemoveDropsEveryEmptyLayerTrack) {
  const std::string_view list =
      R"([{"id":"o1","kind":"video","role":"overlay","clips":[{"id":"a"}]},)"
      R"({"id":"cap","kind":"captions","clips":[{"id":"b"}]},)"
      R"({"id":"t0","kind":"text"},{"id":"v0","kind":"video"},)"
      R"({"id":"o2","kind":"video","role":"overlay","clips":[{"id":"c"},{"id":"a"}]}])";
  struct Case {
    std::string_view id;
    bool removed;
    std::string_view after;
  };
  // Removing "a" takes it from both overlay tracks, and o1, now empty, goes too. The captions
  // track "cap" and the video track "v0", which has no role, stay even when empty. The empty text
  // track "t0" disappears in all three cases, also when no clip matched and the result is false.
  constexpr Case kCases[] = {
      {"a", true, "cap:b v0: o2:c"},
      {"b", true, "o1:a cap: v0: o2:c,a"},
      {"nothing", false, "o1:a cap:b v0: o2:c,a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    auto tracks = tracks_of(list);
    EXPECT_EQ(remove_clip(tracks, c.id), c.removed);
    EXPECT_EQ(layout_of(tracks), c.after);
  }
}

TEST(TrackEdits, AddPlacesOnTheFirstFreeTrackOfItsKindSortedByStart) {
  auto tracks = tracks_of(R"([{"id":"t","kind":"text"},)"
                          R"({"id":"o","kind":"video","role":"overlay","clips":[{"id":"x","outputStartMs":3000,"sourceEndMs":2000}]}])");
  EXPECT_EQ(add_overlay_clip(tracks, clip_at("touching", 1000, 2000, false)), 1u);  // ends where x starts
  // Starts inside x, which covers 3000 to 5000, so the only overlay track is taken and a new one
  // is appended at index 2.
  EXPECT_EQ(add_overlay_clip(tracks, clip_at("overlapping", 3500, 100, false)), 2u);
  EXPECT_EQ(add_overlay_clip(tracks, clip_at("title", 0, 100, true)), 0u);
  EXPECT_EQ(add_overlay_clip(tracks, clip_at("same-start", 1000, 0, false)), 1u);  // empty span overlaps nothing
  // The 26 characters reach just into the second id on "o", enough to show that a clip with an
  // equal start goes behind the one already there.
  EXPECT_EQ(layout_of(tracks).substr(0, 26), "t:title o:touching,same-st");
  EXPECT_EQ(tracks[2].kind, ItemTrackKind::Video);
  EXPECT_EQ(tracks[2].role, "overlay");

  std::vector<Track> only_text = tracks_of(R"([{"id":"t","kind":"text"}])");
  // The empty text track is no home for an image, so a video track is added after it.
  EXPECT_EQ(add_overlay_clip(only_text, clip_at("image", 0, 10, false)), 1u);
  std::vector<Track> none;
  EXPECT_EQ(add_overlay_clip(none, clip_at("title", 0, 10, true)), 0u);
  EXPECT_EQ(none[0].kind, ItemTrackKind::Text);
  EXPECT_FALSE(none[0].role);
}

TEST(TrackEdits, SplitCutsInsideTheEdgesAndKeepsTheGroup) {
  const std::string_view list =
      R"([{"id":"t","kind":"video","role":"overlay","clips":[{"id":"c","outputStartMs":1000,"sourceStartMs":0,)"
      R"("sourceEndMs":8000,"speed":2,"link":{"sourceMs":500},"animIn":{"kind":"fade"},"animOut":{"kind":"fade"},)"
      R"("vlGroup":"g"},{"id":"after"}]}])";
  // The clip plays 8000 ms of source at speed 2, so it covers 1000 to 5000 on the output. Cuts on
  // an edge or exactly 200 ms inside one are refused.
  for (double t : {1200.0, 4800.0, 1000.0, 5000.0}) {
    auto tracks = tracks_of(list);
    EXPECT_FALSE(split_clip(tracks, "c", t)) << t;
  }
  auto tracks = tracks_of(list);
  const auto right = split_clip(tracks, "c", 2000);
  ASSERT_TRUE(right);
  ASSERT_EQ(layout_of(tracks), "t:c," + *right + ",after");
  const Clip& l = tracks[0].clips[0];
  const Clip& r = tracks[0].clips[1];
  // The cut is 1000 ms into the output, which at speed 2 is 2000 ms of source. The link's
  // source_ms moves by the output time instead: 500 + 1000 = 1500.
  EXPECT_EQ(l.source_end_ms, 2000);
  EXPECT_FALSE(l.anim_out);
  EXPECT_TRUE(l.anim_in);
  EXPECT_EQ(r.output_start_ms, 2000);
  EXPECT_EQ(r.source_start_ms, 2000);
  EXPECT_EQ(r.source_end_ms, 8000);
  EXPECT_EQ(r.link->source_ms, 1500);
  EXPECT_FALSE(r.anim_in);
  EXPECT_TRUE(r.anim_out);
  EXPECT_EQ(group_members(tracks, "c"), (std::vector<std::string>{"c", *right}));
  EXPECT_FALSE(split_clip(tracks, "missing", 2000));
}

std::string extra_of(const Clip& c) { return vl_json::print_compact(vl_json::Value(c.extra)); }

TEST(TrackEdits, GroupsMoveBetweenVlGroupAndVlWasGroup) {
  Clip c;
  c.extra.insert("vlWasGroup", vl_json::Value("old"));
  c.extra.insert("z", vl_json::Value(1u));
  set_clip_group(c, "  card ");  // vlGroup appended, then vlWasGroup's place taken by it
  EXPECT_EQ(extra_of(c), R"({"vlGroup":"card","z":1})");
  set_clip_group(c, "   ");
  // A blank name clears the group: vlGroup is taken out first and its value is then appended as
  // vlWasGroup, hence the place after "z".
  EXPECT_EQ(extra_of(c), R"({"z":1,"vlWasGroup":"card"})");
  // With no group left to clear, the remembered name stays as it was.
  set_clip_group(c, std::nullopt);
  EXPECT_EQ(extra_of(c), R"({"z":1,"vlWasGroup":"card"})");

  auto tracks = tracks_of(R"([{"id":"t","kind":"text","clips":[{"id":"a","vlGroup":"g"},{"id":"b","vlGroup":"g"},)"
                          R"({"id":"c","vlGroup":"G"},{"id":"d","vlGroup":""}]}])");
  // Group names are compared with case, an empty name groups nothing, and an id that isn't in the
  // list comes back as its own only member.
  EXPECT_EQ(group_members(tracks, "a"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(group_members(tracks, "d"), (std::vector<std::string>{"d"}));
  EXPECT_EQ(group_members(tracks, "nobody"), (std::vector<std::string>{"nobody"}));
  EXPECT_TRUE(ungroup(tracks, "g"));
  EXPECT_FALSE(ungroup(tracks, "g"));
  EXPECT_EQ(group_members(tracks, "a"), (std::vector<std::string>{"a"}));
  // Works from the vlWasGroup that ungroup left on the clips, and removes that key again.
  EXPECT_TRUE(regroup(tracks, "g"));
  EXPECT_EQ(extra_of(tracks[0].clips[1]), R"({"vlGroup":"g"})");
  EXPECT_EQ(group_members(tracks, "b"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(find_clip(tracks, "c")->extra.get("vlGroup")->as_string(), "G");
}

// `span` is source time. The source start of 500 makes a result wrong if the end alone were taken
// as the length.
Clip free_clip(std::string id, double start, double span, double speed = 1) {
  Clip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.source_start_ms = 500;
  c.source_end_ms = 500 + span;
  c.speed = speed;
  return c;
}

TEST(TrackEdits, ItemsInRangeTakeFreeClipsWithinHalfAMillisecond) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Track a, b;
  auto pinned = free_clip("pinned", 1500, 100);
  pinned.link = Link{0};
  // The start may lie up to half a millisecond before the range: 999.6 passes, 999.4 doesn't.
  // "pinned" lies well inside the range and is left out because it has a link.
  a.clips = {free_clip("early by 0.4", 999.6, 1000), free_clip("early by 0.6", 999.4, 1000), pinned};
  // The ends noted here fit a lowest speed of 0.01, used for 0 and for not-a-number alike: 1 /
  // 0.01 = 100 ms and 10 / 0.01 = 1000 ms. A span that isn't a number counts as no length, while
  // such a start excludes the clip.
  b.clips = {free_clip("speed 0, 1 ms of source", 1000, 1, 0),   // ends at 1100
             free_clip("late by 0.4", 1500, 500.4), free_clip("late by 0.6", 1500, 500.6),
             free_clip("start not a number", kNaN, 10), free_clip("speed not a number", 1000, 10, kNaN),  // ends at 2000
             free_clip("span not a number", 2000, kNaN), free_clip("outside", 2100, 10)};
  EXPECT_EQ(items_in_range({a, b}, 1000, 2000),
            (std::vector<std::string>{"early by 0.4", "speed 0, 1 ms of source", "late by 0.4", "speed not a number",
                                      "span not a number"}));
  EXPECT_TRUE(items_in_range({a, b}, kNaN, 2000).empty());
}

}  // namespace
}  // namespace vl_project::tracks
