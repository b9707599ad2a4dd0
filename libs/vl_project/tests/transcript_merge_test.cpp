/*
 * Checks the two steps of joining transcripts: cutting the old items at a time, then appending new
 * ones moved by an offset.
 */
#include "vl_project/merge.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

TEST(TranscriptMerge, KeepBeforeAndAppendShifted) {
  auto item = [](std::uint32_t index, double start, double end) {
    TranscriptItem t;
    t.index = index;
    t.start_ms = start;
    t.end_ms = end;
    t.text = "w" + std::to_string(index);
    return t;
  };
  const std::vector<TranscriptItem> items = {item(0, 0, 500), item(1, 999.5, 1200), item(2, 1000, 1100)};
  // Only the start counts: 999.5 to 1200 is kept whole, while a start of exactly 1000 is dropped.
  auto kept = merge::keep_items_before(items, 1000);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].index, 1u);

  TranscriptItem sound = item(0, 0, 250);
  sound.type = "sound-label";
  vl_json::object_insert(sound.extra, "vlKeep", true);
  merge::append_items_shifted(kept, {sound}, 1000);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].start_ms, 1000);
  EXPECT_EQ(kept[2].end_ms, 1250);
  // Shifting changes the times but doesn't renumber.
  EXPECT_EQ(kept[2].index, 0u);
  EXPECT_EQ(kept[2].type, "sound-label");
  EXPECT_EQ(kept[2].extra, sound.extra);
}

}  // namespace
}  // namespace vl_project
