/*
 * Checks the edits on a list of slices: split, range, speed, removal and merge. Each returns a new
 * list and, when it does not apply, an equal copy of the input. Splits take output time and
 * convert it to source time, while ranges are given in source time directly.
 */
#include "vl_engine/slice_edits.h"

#include "slices_fixture.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/value.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_engine::timeline {
namespace {

using testing::card;
using testing::recorded;
using vl_project::Slice;

using testing::kNaN;

// A slice with everything a copy has to carry.
Slice full_slice() {
  Slice s = recorded("s1", 1000, 5000);
  s.volume = 0.5;
  s.hide_cursor = true;
  s.transition = vl_project::Transition{"crossfade", 600};
  s.extra.insert("kept", vl_json::Value("yes"));
  return s;
}

TEST(SliceEdits, SplitCutsTheSliceUnderTheTime) {
  const std::vector<Slice> slices = {full_slice()};
  const auto out = split_slice_at(slices, 1500);
  ASSERT_EQ(out.size(), 2u);
  // The slice starts at source 1000, so output time 1500 cuts it at 2500. The left part keeps the
  // id and the transition.
  Slice left = full_slice();
  left.source_end_ms = 2500;
  EXPECT_EQ(out[0], left);
  Slice right = full_slice();
  right.id = out[1].id;
  right.source_start_ms = 2500;
  // The transition stays with the left part alone; a copy on the right would repeat it.
  right.transition.reset();
  EXPECT_EQ(out[1], right);
  EXPECT_NE(out[1].id, "s1");
  EXPECT_EQ(out[1].id.size(), 10u);
  EXPECT_EQ(timeline_end(build_segments(out)), 4000);
  EXPECT_EQ(slices[0], full_slice());  // the input is untouched
}

TEST(SliceEdits, SplitAtScaleUsesSourceTime) {
  // At scale 2 the 1000 ms of source play for 2000 ms, so output time 1000 is source time 500.
  const auto out = split_slice_at({recorded("a", 0, 1000, 2)}, 1000);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].source_end_ms, 500);
  EXPECT_EQ(out[1].source_start_ms, 500);
}

TEST(SliceEdits, SplitThatDoesNotApplyCopies) {
  const std::vector<Slice> slices = {full_slice(), card("c", 100, 2000), recorded("b", 0, 3000)};
  // [0,4000] the slice, [4000,6000] the card, [6000,9000] b.
  for (double t : {0.5, 3999.5, -10.0, 4000.0, 5000.0, 6000.0, 9000.0, 12000.0, kNaN}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(split_slice_at(slices, t), slices);
  }
  EXPECT_TRUE(split_slice_at({}, 10).empty());
}

TEST(SliceEdits, RangeSpeedRemove) {
  const std::vector<Slice> slices = {recorded("a", 0, 1000), recorded("b", 2000, 4000)};
  struct RangeCase {
    double start, end, want_start, want_end;
  };
  // An end before the start, or NaN, becomes the start plus 1 ms, so a slice never gets an empty
  // or negative range.
  const RangeCase kRanges[] = {{3000, 2000, 3000, 3001}, {100, 900, 100, 900}, {100, kNaN, 100, 101}};
  for (const RangeCase& c : kRanges) {
    SCOPED_TRACE(c.end);
    const auto out = with_slice_range(slices, 1, c.start, c.end);
    EXPECT_EQ(out[1].source_start_ms, c.want_start);
    EXPECT_EQ(out[1].source_end_ms, c.want_end);
    EXPECT_EQ(out[0], slices[0]);
  }
  const auto nan_start = with_slice_range(slices, 0, kNaN, 700);
  EXPECT_EQ(nan_start[0].source_end_ms, 700);
  // Index 2 is past the last slice, so nothing changes.
  EXPECT_EQ(with_slice_range(slices, 2, 1, 2), slices);

  struct SpeedCase {
    double speed, scale;
  };
  // The scale is 1 / speed: 4 gives 0.25 and 0.5 gives 2. Zero, negative and NaN speeds end at 100
  // instead of a division by zero.
  const SpeedCase kSpeeds[] = {{4, 0.25}, {0, 100}, {-1, 100}, {kNaN, 100}, {0.5, 2}};
  for (const SpeedCase& c : kSpeeds) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(with_slice_speed(slices, 0, c.speed)[0].time_scale, c.scale);
  }
  EXPECT_EQ(with_slice_speed(slices, 5, 2), slices);

  EXPECT_EQ(without_slice(slices, 0), std::vector<Slice>{slices[1]});
  EXPECT_EQ(without_slice(slices, 2), slices);
  EXPECT_TRUE(without_slice({slices[0]}, 0).empty());
}

TEST(SliceEdits, MergeJoinsSlicesThatMeet) {
  Slice first = full_slice();  // 1000..5000
  first.source_start_ms = 0;
  first.source_end_ms = 1000;
  // The gap of 0.5 ms counts as meeting, while the 1 ms gap below does not. The merged slice takes
  // only the end from b and keeps the first one's id, speed and other fields.
  const auto merged = merge_with_next({first, recorded("b", 1000.5, 3000, 0.5)}, 0);
  Slice want = first;
  want.source_end_ms = 3000;
  EXPECT_EQ(merged, std::vector<Slice>{want});

  const std::vector<Slice> apart = {first, recorded("b", 1001, 3000)};
  EXPECT_EQ(merge_with_next(apart, 0), apart);
  EXPECT_EQ(merge_with_next(apart, 1), apart);
  // Adding 1 to the largest index wraps round to 0, so a plain check of index + 1 against the size
  // would let it through.
  EXPECT_EQ(merge_with_next(apart, std::numeric_limits<std::size_t>::max()), apart);
}

}  // namespace
}  // namespace vl_engine::timeline
