/*
 * Covers the way of a chapter from its stored source time or card to a place on the output
 * timeline, then into an exported range, and last into the text lines and warnings for YouTube.
 * Placement depends on both the scene and the segments built from its slices; the later steps work
 * on placed chapters alone.
 */
#include "vl_engine/chapters.h"

#include "scene_fixture.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

using namespace vl_engine::testing;

vl_project::Chapter chapter(std::string id, double source_ms, std::optional<std::string> card_id = std::nullopt) {
  // id is used twice in this initializer, so it is copied and not moved.
  return vl_project::Chapter{id, "Title " + id, source_ms, std::move(card_id), {}};
}

std::vector<double> times_of(const std::vector<TimelineChapter>& chapters) {
  std::vector<double> out;
  for (const auto& c : chapters) out.push_back(c.at_ms);
  return out;
}

TEST(Chapters, PlacedThroughSlicesOrCards) {
  vl_project::Scene scene;
  // [0,10000] plays 0..10000, the card "c" at [10000,12000], [12000,13000] plays 2000..4000.
  scene.slices = {recorded("a", 0, 10000), card("c", 500, 2000), recorded("b", 2000, 4000, 0.5)};
  const auto segments = timeline::build_segments(scene.slices);
  struct Case {
    vl_project::Chapter c;
    std::optional<double> at;
  };
  const Case kCases[] = {
      {chapter("earliest", 3000), 3000},  // b plays it too, but a comes first
      {chapter("second", 12000), std::nullopt},                // cut away
      {chapter("card", 999, "c"), 10000},
      {chapter("gone card", 2500, "nothing"), 2500},
      {chapter("not a card", 7000, "a"), 7000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.c.id);
    EXPECT_EQ(place_chapter(c.c, scene, segments), c.at);
  }
  // The card exists but the segments are of a shorter list: no place, the source is not tried.
  EXPECT_EQ(place_chapter(chapter("card", 999, "c"), scene, std::span(segments).first(1)), std::nullopt);

  vl_project::Scene slow;
  slow.slices = {recorded("a", 0, 100), recorded("b", 2000, 40000, 0.5)};  // b at output 100
  // Source 4000 is 2000 ms into b, which plays in half the time: 100 + 2000 * 0.5 = 1100.
  EXPECT_EQ(place_chapter(chapter("x", 4000), slow, timeline::build_segments(slow.slices)), 1100);
}

TEST(Chapters, SortedStablyWithoutTheUnplaced) {
  vl_project::Scene scene;
  scene.slices = {recorded("a", 0, 60000)};
  // "gone" points past the end of the only slice and is left out. The two chapters at 5000 must
  // keep their stored order.
  vl_project::tracks::write_chapters(scene, {chapter("late", 30000), chapter("first", 5000), chapter("gone", 90000),
                                             chapter("second", 5000)});
  const auto placed = timeline_chapters(scene, timeline::build_segments(scene.slices));
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0], (TimelineChapter{"first", "Title first", 5000}));
  EXPECT_EQ(placed[1].id, "second");
  EXPECT_EQ(placed[2].id, "late");
}

TEST(Chapters, RangeRebasesToZero) {
  const std::vector<TimelineChapter> chapters = {{"a", "A", 0}, {"b", "B", 4000}, {"c", "C", 9000}};
  struct Case {
    double start, end;
    std::vector<std::string> ids;
    std::vector<double> times;
  };
  const Case kCases[] = {
      {5000, 20000, {"b", "c"}, {0, 4000}},
      {10000, 20000, {"c"}, {0}},
      {0, 9000, {"a", "b"}, {0, 4000}},  // a chapter at the range end is left out
      {0, 100000, {"a", "b", "c"}, {0, 4000, 9000}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    const auto out = chapters_in_range(chapters, c.start, c.end);
    std::vector<std::string> ids;
    for (const auto& ch : out) ids.push_back(ch.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(times_of(out), c.times);
  }
  const std::vector<TimelineChapter> later = {{"x", "X", 12000}};
  // With no chapter running at the range start, the first one inside is pulled to 0 instead of
  // staying at 2000, so that an exported range opens with a chapter.
  EXPECT_EQ(times_of(chapters_in_range(later, 10000, 20000)), std::vector<double>{0});
  EXPECT_TRUE(chapters_in_range(later, 0, 12000).empty());
}

TEST(ChapterLines, LinesAndWarnings) {
  const std::string kStart = "YouTube starts the first chapter at 0:00, so \u201CA\u201D is listed there instead of ";
  const std::string kFew = "YouTube shows chapters only when there are at least 3.";
  // Takes the title exactly as it should be quoted; callers pass the untrimmed one where that
  // matters.
  auto shorter = [](std::string title) {
    return "\u201C" + title + "\u201D is shorter than 10 s; YouTube needs every chapter to be at least that long.";
  };
  struct Case {
    const char* what;
    std::vector<TimelineChapter> chapters;
    double duration;
    std::string text;
    std::vector<std::string> warnings;
  };
  const Case kCases[] = {
      {"none", {}, 1000, "", {"There are no chapters yet."}},
      {"short first",
       {{"a", "A", 0}, {"b", "B", 5000}, {"c", "C", 20000}},
       30000,
       "00:00 A\n00:05 B\n00:20 C",
       {shorter("A")}},
      {"two", {{"a", "A", 0}, {"b", "B", 59999}}, 100000, "00:00 A\n00:59 B", {kFew}},
      {"one short", {{"a", "A", 0}}, 5000, "00:00 A", {kFew, shorter("A")}},
      {"late first 999", {{"a", "A", 999}, {"b", "B", 20000}, {"c", "C", 40000}}, 60000,
       "00:00 A\n00:20 B\n00:40 C", {}},
      {"late first 1000", {{"a", "A", 1000}, {"b", "B", 20000}, {"c", "C", 40000}}, 60000,
       "00:00 A\n00:20 B\n00:40 C", {kStart + "00:01."}},
      {"under an hour",
       {{"a", "A", 0}, {"b", "B", 1800000}, {"c", "C", 3540000}},
       3599999,
       "00:00 A\n30:00 B\n59:00 C",
       {}},
      {"an hour",
       {{"a", "A", 0}, {"b", "B", 1800000}, {"c", "C", 3540000}},
       3600000,
       "0:00:00 A\n0:30:00 B\n0:59:00 C",
       {}},
      {"blank titles",
       {{"a", "  Intro  ", 0}, {"b", " \u3000", 20000}, {"c", "", 40000}},
       60000,
       "00:00 Intro\n00:20 Untitled\n00:40 Untitled",
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto out = youtube_chapters(c.chapters, c.duration);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.warnings, c.warnings);
  }
  // Warnings quote titles as stored; long times saturate instead of wrapping.
  const auto quoted = youtube_chapters(std::vector<TimelineChapter>{{"a", "  Intro  ", 0}}, 5000);
  EXPECT_EQ(quoted.warnings.back(), shorter("  Intro  "));
  const auto huge = youtube_chapters(std::vector<TimelineChapter>{{"a", "A", 0}, {"b", "B", 1e300}}, 1e301);
  // The time stops at 2^64 - 1 seconds, which is 5124095576030431 hours and 15 seconds.
  EXPECT_EQ(huge.text, "0:00:00 A\n5124095576030431:00:15 B");
}

}  // namespace
}  // namespace vl_engine
