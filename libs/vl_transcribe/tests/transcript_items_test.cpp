/*
 * Checks which texts count as sound labels, and how recognized segments in 10 ms units become
 * numbered transcript items in milliseconds.
 */
#include "vl_transcribe/transcript_items.h"

#include <gtest/gtest.h>

namespace vl_transcribe {
namespace {

TEST(SoundLabel, Table) {
  // Marks must match at both ends once outer spaces are gone, and one mark cannot serve as both:
  // "**" passes, "*" does not.
  const std::pair<const char*, bool> cases[] = {
      {"(music)", true}, {" [applause] ", true}, {"*sighs*", true}, {"**", true}, {"()", true},
      {"*", false},      {"", false},            {"  ", false},      {"hello", false}, {"(unclosed", false},
      {"[mixed)", false}, {"word*", false},
  };
  for (auto [text, label] : cases) EXPECT_EQ(is_sound_label(text), label) << '"' << text << '"';
}

TEST(TranscriptItems, KeptSegmentsBecomeNumberedItems) {
  std::vector<RecognizedSegment> segments = {
      {" Hello", 0, 42, {}},
      {" [BLANK_AUDIO] ", 42, 90, {}},
      {std::nullopt, 90, 95, {}},
      {"   ", 95, 99, {}},
      {" (music)", 100, 150, {}},
      {" *", 150, 160, {}},
      {std::string(" caf\xc3") + "\xa9!\xff", 170, 160, {}},  // end before start; a stray byte
  };
  const auto items = transcript_items(segments);
  // Stops here on a wrong count, since the loop below indexes want by items.size().
  ASSERT_EQ(items.size(), 4u);
  // Indexes count kept segments only, so the fifth input gets 1. An end before its start is raised
  // to it: 170 and 160 both give 1700.
  const struct {
    std::uint32_t index;
    double start, end;
    std::string text;
    std::optional<std::string> type;
  } want[] = {
      {0, 0, 420, "Hello", std::nullopt},
      {1, 1000, 1500, "(music)", "sound-label"},
      {2, 1500, 1600, "*", std::nullopt},
      {3, 1700, 1700, "caf\xc3\xa9!\xef\xbf\xbd", std::nullopt},
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].index, want[i].index);
    EXPECT_EQ(items[i].start_ms, want[i].start);
    EXPECT_EQ(items[i].end_ms, want[i].end);
    EXPECT_EQ(items[i].text, want[i].text);
    EXPECT_EQ(items[i].type, want[i].type);
  }
}

}  // namespace
}  // namespace vl_transcribe
