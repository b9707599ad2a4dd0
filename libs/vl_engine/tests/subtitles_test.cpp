#include "vl_engine/subtitles.h"

#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vl_engine::captions {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A recording played 0..3000 ms at normal speed, then 5000..8000 ms twice as fast: the cut
// removes 3000..5000 ms.
std::vector<TimelineSegment> cut_segments() {
  vl_project::Slice a, b;
  a.source_end_ms = 3000;
  b.source_start_ms = 5000;
  b.source_end_ms = 8000;
  b.time_scale = 0.5;
  return timeline::build_segments({a, b});
}

std::vector<CaptionPage> pages_over_the_cut() {
  const std::vector<CaptionWord> words{
      {"Hello", 500, 900},       {"there", 1000, 1300},                 // before the cut
      {"over", 2600, 2900},      {"the", 3100, 3400}, {"cut.", 5200, 5600},  // "the" is cut away
      {"Line\nbreak", 7000, 7400}, {"日本", 7500, 7700}, {"語", 7800, 7900}};
  return paginate(words, 42, kNoLimit);
}

TEST(Subtitles, CuesOverACut) {
  const auto pages = pages_over_the_cut();
  const auto list = cues(pages, cut_segments());
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1], (CaptionCue{2600, 2900, {"over"}}));
  EXPECT_EQ(list[2], (CaptionCue{3100, 3649.5, {"cut."}}));  // keeps the page's lingering end
  EXPECT_TRUE(cues(pages, {}).empty());
}

TEST(Subtitles, FilesMatchGoldenAndReadBackInFfmpeg) {
  const auto pages = pages_over_the_cut();
  const auto segments = cut_segments();
  const fs::path data = fs::path(VL_SOURCE_DIR) / "libs/vl_engine/tests/data";
  const std::string srt = to_srt(pages, segments);
  EXPECT_EQ(srt, read_text(data / "captions_over_cut.srt"));
  EXPECT_EQ(to_vtt(pages, segments), read_text(data / "captions_over_cut.vtt"));

  // ffmpeg reads both files and writes the same cues back as SubRip.
  const fs::path dir = fs::path(VL_TEST_TMP) / "subtitles";
  fs::create_directories(dir);
  for (const char* ext : {"srt", "vtt"}) {
    SCOPED_TRACE(ext);
    const fs::path file = dir / (std::string("out.") + ext);
    std::ofstream(file, std::ios::binary) << (ext == std::string("srt") ? srt : to_vtt(pages, segments));
    auto run = vl_platform::run_to_completion({"ffmpeg", {"-v", "error", "-i", file.string(), "-f", "srt", "-"}});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
    EXPECT_EQ(run->stdout_bytes, srt);
  }
}

TEST(Subtitles, EmptyAndDegenerateCues) {
  EXPECT_EQ(to_srt({}, cut_segments()), "");
  EXPECT_EQ(to_vtt({}, cut_segments()), "WEBVTT\n\n");
  // A word at the very end of a segment whose page ends off the timeline: 1 ms long.
  const std::vector<CaptionPage> pages{{{{"end", 2999.5, 2999.5}}, 2999.5, 3699.5}};
  const auto list = cues(pages, cut_segments());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].end_ms, 3000.5);
}

TEST(Subtitles, TimeTexts) {
  struct Case { double output_start; double word; const char* want; };
  const Case cases[] = {{0, 3723456.5, "01:02:03,457"}, {-5, 0, "00:00:00,000"}, {0, 360000000, "100:00:00,000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const TimelineSegment segment{0, c.output_start, c.output_start + 1e12, 0, 1e12, 1, false};
    const std::vector<CaptionPage> pages{{{{"x", c.word, c.word}}, c.word, c.word}};
    const std::string srt = to_srt(pages, std::span(&segment, 1));
    EXPECT_EQ(srt.substr(2, std::string_view(c.want).size()), c.want) << srt;
    EXPECT_EQ(to_vtt(pages, std::span(&segment, 1)).find(','), std::string::npos);
  }
}

TEST(Subtitles, JoinWords) {
  struct Case { std::vector<std::string_view> words; const char* want; };
  const Case cases[] = {{{"中文", "字幕"}, "中文字幕"}, {{"中文", "word"}, "中文 word"}, {{"word", "中文"}, "word 中文"},
                        {{"a", "", "b"}, "a  b"}, {{}, ""}};
  for (const Case& c : cases) EXPECT_EQ(join_words(c.words), c.want);
}

}  // namespace
}  // namespace vl_engine::captions
