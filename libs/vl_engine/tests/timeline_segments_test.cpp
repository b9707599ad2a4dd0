/*
 * Checks how slices are laid end to end on the timeline and how times are mapped in both
 * directions. build_segments turns the slice list into segments, and the lookups then work on
 * those segments, with slice_at also going back to the scene for a card's id. Source and timeline
 * times differ by each segment's offset and scale. Most tests use the four fixture slices, which
 * include a slowed slice, a sped-up one and a card.
 */
#include "vl_engine/timeline_segments.h"

#include "slices_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl_engine::timeline {
namespace {

using testing::card;
using testing::four_slices;
using testing::kNaN;
using testing::recorded;

TEST(TimelineSegments, LaysSlicesEndToEnd) {
  const auto segments = build_segments(four_slices());
  // A segment lasts its source length times its scale: b takes 1000 x 0.5 = 500 ms and d takes
  // 1000 x 2 = 2000 ms. The card takes its own duration, and the end and scale stored in its slice
  // are ignored.
  const std::vector<TimelineSegment> expected = {
      {0, 0, 1000, 0, 1000, 1, false},
      {1, 1000, 1500, 5000, 6000, 0.5, false},
      {2, 1500, 3500, 4200, 4200, 1, true},
      {3, 3500, 5500, 7000, 8000, 2, false},
  };
  EXPECT_EQ(segments, expected);
  EXPECT_EQ(timeline_end(segments), 5500);
  EXPECT_TRUE(build_segments({}).empty());
  EXPECT_EQ(timeline_end({}), 0);
}

TEST(TimelineSegments, BrokenValuesGiveZeroOrUnitLengths) {
  struct Case {
    const char* what;
    vl_project::Slice slice;
    double length;
    double scale;
    double source_end;
  };
  // A scale that is not above zero becomes 1 and the slice keeps its length. A range that cannot
  // be measured gets length 0, while its source end is passed on as given.
  const Case kCases[] = {
      {"zero scale", recorded("a", 0, 1000, 0), 1000, 1, 1000},
      {"negative scale", recorded("a", 0, 1000, -2), 1000, 1, 1000},
      {"NaN scale", recorded("a", 0, 1000, kNaN), 1000, 1, 1000},
      {"reversed range", recorded("a", 3000, 2000), 0, 1, 2000},
      {"NaN end", recorded("a", 0, kNaN), 0, 1, kNaN},
      {"negative card", card("c", 500, -100), 0, 1, 500},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The sound 10 ms neighbours show that a broken slice neither shifts its own start nor leaves
    // a gap or an overlap behind it.
    const auto segments = build_segments({recorded("x", 0, 10), c.slice, recorded("y", 0, 10)});
    const TimelineSegment& s = segments[1];
    EXPECT_EQ(s.output_start_ms, 10);
    EXPECT_EQ(s.output_end_ms - s.output_start_ms, c.length);
    EXPECT_EQ(s.time_scale, c.scale);
    EXPECT_EQ(s.source_start_ms, c.slice.source_start_ms);
    // NaN is not equal to itself, so EXPECT_EQ would fail even on the right result.
    if (std::isnan(c.source_end)) EXPECT_TRUE(std::isnan(s.source_end_ms));
    else EXPECT_EQ(s.source_end_ms, c.source_end);
    EXPECT_EQ(segments[2].output_start_ms, s.output_end_ms);
  }
}

TEST(TimelineSegments, IndexAtBoundaryIsTheLaterSegment) {
  // [0,1000] [1000,1000] [1000,2000] [2000,2000]
  const auto segments =
      build_segments({recorded("a", 0, 1000), recorded("z", 5, 5), recorded("b", 0, 1000), recorded("e", 9, 9)});
  struct Case {
    double t;
    std::size_t index;
  };
  // Two segments start at 1000 and the later one wins, which skips the empty one. At 2000 and
  // beyond the last segment answers, although it is empty. NaN is treated like a time before the
  // start.
  const Case kCases[] = {{-5, 0}, {kNaN, 0}, {0, 0}, {999.9, 0}, {1000, 2}, {1999, 2}, {2000, 3}, {1e9, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(segment_index_at(segments, c.t), c.index);
  }
  // A time before 0 goes to the first segment with a length.
  EXPECT_EQ(segment_index_at(build_segments({recorded("z", 5, 5), recorded("a", 0, 10)}), -1), 1u);
}

TEST(TimelineSegments, LocateMapsTimelineToSource) {
  const auto segments = build_segments(four_slices());
  struct Case {
    double t;
    double source;
  };
  // In b, 250 ms of timeline cover 250 / 0.5 = 500 ms of source: 5000 + 500 = 5500. In d, 1000 ms
  // cover 1000 / 2 = 500. The card shows 4200 throughout, and times outside the timeline are held
  // at its first and last source times.
  const Case kCases[] = {{1000, 5000}, {1250, 5500}, {1500, 4200}, {3499.9, 4200}, {3500, 7000},
                         {4500, 7500}, {-20, 0},     {9000, 8000}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(locate(segments, c.t), c.source);
  }
  EXPECT_EQ(locate({}, 10), std::nullopt);
  // The zero-length slice between two others never answers inside the timeline.
  const auto with_gap = build_segments({recorded("a", 0, 100), recorded("z", 900, 900), recorded("b", 400, 500)});
  EXPECT_EQ(locate(with_gap, 100), 400);
  // A reversed last slice gives its start past the end.
  EXPECT_EQ(locate(build_segments({recorded("r", 300, 200)}), 50), 300);
}

TEST(TimelineSegments, OutputTimeOfMapsSourceToTimeline) {
  const auto segments = build_segments(four_slices());
  // The reverse of locate: 1000 + (5500 - 5000) x 0.5 = 1250.
  EXPECT_EQ(output_time_of(segments, 5500), 1250);
  EXPECT_EQ(output_time_of(segments, 7500), 4500);
  EXPECT_EQ(output_time_of(segments, 6000), std::nullopt);  // end excluded
  EXPECT_EQ(output_time_of(segments, 4200), std::nullopt);  // the card never answers
  EXPECT_EQ(output_time_of(segments, 3000), std::nullopt);  // cut away
  EXPECT_EQ(output_time_of({}, 0), std::nullopt);
  // A slice beginning at the end of the one before answers for that time; the earliest wins.
  const auto joined = build_segments({recorded("a", 0, 100), recorded("b", 100, 200), recorded("c", 150, 300)});
  EXPECT_EQ(output_time_of(joined, 100), 100);
  // Source time 160 lies in both b and c. Slice b gives 160 and c would give 200 + 10 = 210.
  EXPECT_EQ(output_time_of(joined, 160), 160);
}

TEST(TimelineSegments, SliceAtGivesChapterAnchors) {
  vl_project::Scene scene;
  scene.slices = four_slices();
  const auto segments = build_segments(scene.slices);
  // Over a card the anchor carries the slice id, because the card's source time stands still and
  // cannot tell one moment of it from another. Over a recording the source time is enough.
  EXPECT_EQ(slice_at(scene, segments, 2000), (SliceAnchor{4200, "c"}));
  EXPECT_EQ(slice_at(scene, segments, 1250), (SliceAnchor{5500, std::nullopt}));
  EXPECT_EQ(slice_at(vl_project::Scene(), {}, 1250), (SliceAnchor{0, std::nullopt}));
  // Segments of a longer list than the scene's: the card's index lies outside.
  vl_project::Scene shorter;
  shorter.slices = {recorded("a", 0, 1000)};
  // The source time comes from the segment, so it survives; the id needs slice 2 of a list with
  // one entry and is left out.
  EXPECT_EQ(slice_at(shorter, segments, 2000), (SliceAnchor{4200, std::nullopt}));
}

}  // namespace
}  // namespace vl_engine::timeline
