/*
 * Compares the chapter text written for ffmpeg, as whole strings, with what is expected. One test
 * covers layout and title escaping, the other how start and end times are rounded and kept in
 * order.
 */
#include "vl_media/writer/chapters_metadata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_media::writer {
namespace {

TEST(ChaptersMetadata, WritesBlocksWithEscapedTitles) {
  const ChapterMark chapters[] = {{0, "Intro"}, {65000, "Setup; part=1"}};
  EXPECT_EQ(chapters_metadata(chapters, 120000),
            ";FFMETADATA1\n"
            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=65000\ntitle=Intro\n"
            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=65000\nEND=120000\ntitle=Setup\\; part\\=1\n");
  // The hash, backslash and newline each gain a backslash, while the carriage return passes
  // through unchanged.
  const ChapterMark odd[] = {{0, "Q#2 \\ notes\nnext\r"}};
  EXPECT_EQ(chapters_metadata(odd, 10),
            ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10\ntitle=Q\\#2 \\\\ notes\\\nnext\r\n");
  EXPECT_EQ(chapters_metadata({}, 10), ";FFMETADATA1\n");
}

struct TimeCase {
  const char* what;
  std::vector<ChapterMark> chapters;
  double end;
  std::vector<std::pair<long long, long long>> start_end;
};

TEST(ChaptersMetadata, ChapterTimes) {
  const double nan = std::nan("");
  // A chapter ends at the next one's start, the last at `end`, but at least 1 ms after its own
  // start: 3000 followed by 1000 gives 3000 to 3001. Starts are not sorted, and NaN becomes 0.
  const TimeCase cases[] = {
      {"same start", {{5000, "a"}, {5000, "b"}}, 9000, {{5000, 5001}, {5000, 9000}}},
      {"halves away from zero", {{1234.5, "a"}, {2000.4, "b"}}, 3000, {{1235, 2000}, {2000, 3000}}},
      {"last after the end", {{0, "a"}, {9000, "b"}}, 5000, {{0, 9000}, {9000, 9001}}},
      {"out of order", {{3000, "a"}, {1000, "b"}}, 5000, {{3000, 3001}, {1000, 5000}}},
      {"NaN start", {{nan, "a"}}, 500, {{0, 500}}},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected = ";FFMETADATA1\n";
    for (std::size_t i = 0; i < c.chapters.size(); ++i) {
      // Titles go in unescaped here, so table titles must hold no character that needs escaping.
      expected += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(c.start_end[i].first) +
                  "\nEND=" + std::to_string(c.start_end[i].second) + "\ntitle=" + c.chapters[i].title + "\n";
    }
    EXPECT_EQ(chapters_metadata(c.chapters, c.end), expected);
  }
}

}  // namespace
}  // namespace vl_media::writer
