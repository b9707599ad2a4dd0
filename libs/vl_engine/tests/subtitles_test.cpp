/*
 * Turns pages of timed words into subtitle cues and files, and checks times, escaping and layout.
 * Word times are in source milliseconds and cue times in timeline milliseconds, so the pages go
 * through the timeline segments on the way out. Two of the tests write the SRT and VTT files to a
 * temporary directory and let ffmpeg read them, which shows that another reader sees the same
 * cues. They need an ffmpeg that can be started by that name.
 */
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
  // Binary mode keeps line endings as they are on disk, since the golden files are compared byte
  // for byte.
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
  // The 3000 ms of source take 3000 x 0.5 = 1500 ms, so the second segment covers 3000..4500 of
  // the timeline.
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
  // The word starts at 3000 + (5200 - 5000) x 0.5 = 3100. Its own end would map to 3300; the end
  // of 3649.5 corresponds to source time 6299.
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
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before ffmpeg opens it. Comparing with a std::string compares the characters, not the
    // pointers.
    std::ofstream(file, std::ios::binary) << (ext == std::string("srt") ? srt : to_vtt(pages, segments));
    auto run = vl_platform::run_to_completion({"ffmpeg", {"-v", "error", "-i", file.string(), "-f", "srt", "-"}});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
    EXPECT_EQ(run->stdout_bytes, srt);
  }
}

// The cue texts ffmpeg decodes from a subtitle file, through its ASS writer (which shows markup it
// recognised as override tags); stderr must stay empty at the warning level.
std::vector<std::string> ffmpeg_cue_texts(const fs::path& file) {
  auto run = vl_platform::run_to_completion({"ffmpeg", {"-v", "warning", "-i", file.string(), "-f", "ass", "-"}});
  EXPECT_TRUE(run);
  // EXPECT_TRUE does not leave the function, so a failed start must return before run is
  // dereferenced.
  if (!run) return {};
  EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
  EXPECT_EQ(run->stderr_bytes, "");
  std::vector<std::string> texts;
  std::istringstream lines(run->stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("Dialogue:")) continue;
    if (line.ends_with('\r')) line.pop_back();
    std::size_t at = 0;
    // The text is the tenth field of a Dialogue line. Skipping exactly nine commas leaves any
    // commas inside the text alone.
    for (int comma = 0; comma < 9; ++comma) at = line.find(',', at) + 1;
    texts.push_back(line.substr(at));
  }
  return texts;
}

// Removes U+2060, an invisible character, so that a cue carrying it still compares equal to the
// text a viewer sees.
std::string without_word_joiners(std::string text) {
  for (std::size_t at; (at = text.find("\u2060")) != std::string::npos;) text.erase(at, std::string_view("\u2060").size());
  return text;
}

TEST(Subtitles, CueTextsAreEscapedAndReadBackWhole) {
  struct Case { std::vector<std::string_view> words; std::string shown; std::string vtt; };
  // The last case shows that line breaks and runs of blanks become one space and that a word of
  // nothing but a line break disappears. In the second, an ampersand that already begins an entity
  // is escaped again, so the viewer sees the entity as typed.
  const Case cases[] = {
      {{"<b>bold</b>", "not"}, "<b>bold</b> not", "&lt;b&gt;bold&lt;/b&gt; not"},
      {{"a", "&", "b", "&amp;"}, "a & b &amp;", "a &amp; b &amp;amp;"},
      {{"x", "-->", "y", "00:00:01,000 --> 00:00:02,000"}, "x --> y 00:00:01,000 --> 00:00:02,000",
       "x --&gt; y 00:00:01,000 --&gt; 00:00:02,000"},
      {{"one\n\ntwo", "\n", "three\r\n \nfour"}, "one two three four", "one two three four"},
  };
  std::vector<CaptionPage> pages;
  double t = 0;
  for (const Case& c : cases) {
    CaptionPage page{{}, t, t + 900};
    for (std::string_view w : c.words) page.words.push_back({std::string(w), t, t + 100});
    pages.push_back(std::move(page));
    t += 1000;
  }
  // One segment from 0 at normal speed makes timeline time equal to source time for these pages.
  const TimelineSegment segment{0, 0, 1e12, 0, 1e12, 1, false};
  const std::string srt = to_srt(pages, std::span(&segment, 1));
  const std::string vtt = to_vtt(pages, std::span(&segment, 1));

  // Each cue is its time line and one line of text: no empty line and no "-->" inside a cue.
  for (const std::string* file : {&srt, &vtt}) {
    std::istringstream lines(*file);
    std::size_t arrows = 0;
    for (std::string line; std::getline(lines, line);) arrows += line.find("-->") != std::string::npos;
    // Counts lines, not arrows. The third case has arrows in its text, so leaving them unescaped
    // would give five lines instead of four.
    EXPECT_EQ(arrows, std::size(cases)) << *file;
  }
  // The leading line break and the empty line after it prove that the text fills exactly one line
  // of its cue.
  for (const Case& c : cases) EXPECT_NE(vtt.find("\n" + c.vtt + "\n\n"), std::string::npos) << c.vtt;

  const fs::path dir = fs::path(VL_TEST_TMP) / "subtitles_escaped";
  fs::create_directories(dir);
  std::ofstream(dir / "cues.srt", std::ios::binary) << srt;
  std::ofstream(dir / "cues.vtt", std::ios::binary) << vtt;
  for (const char* name : {"cues.srt", "cues.vtt"}) {
    SCOPED_TRACE(name);
    const auto texts = ffmpeg_cue_texts(dir / name);
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(without_word_joiners(texts[i]), cases[i].shown);
  }
}

TEST(Subtitles, EmptyAndDegenerateCues) {
  EXPECT_EQ(to_srt({}, cut_segments()), "");
  // The header is written even without cues.
  EXPECT_EQ(to_vtt({}, cut_segments()), "WEBVTT\n\n");
  // A word at the very end of a segment whose page ends off the timeline: 1 ms long.
  const std::vector<CaptionPage> pages{{{{"end", 2999.5, 2999.5}}, 2999.5, 3699.5}};
  const auto list = cues(pages, cut_segments());
  ASSERT_EQ(list.size(), 1u);
  // The word has no length and the page end lies in the cut, so the end is set 1 ms after the
  // start at 2999.5.
  EXPECT_EQ(list[0].end_ms, 3000.5);
}

TEST(Subtitles, TimeTexts) {
  struct Case { double output_start; double word; const char* want; };
  // 3723456.5 ms is 1 h, 2 min, 3 s and 456.5 ms, and the half rounds up. The second cue would
  // start at -5 and is held at 0. Hours grow to three digits rather than wrapping.
  const Case cases[] = {{0, 3723456.5, "01:02:03,457"}, {-5, 0, "00:00:00,000"}, {0, 360000000, "100:00:00,000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const TimelineSegment segment{0, c.output_start, c.output_start + 1e12, 0, 1e12, 1, false};
    const std::vector<CaptionPage> pages{{{{"x", c.word, c.word}}, c.word, c.word}};
    const std::string srt = to_srt(pages, std::span(&segment, 1));
    // The offset of 2 skips the cue number 1 and its line break.
    EXPECT_EQ(srt.substr(2, std::string_view(c.want).size()), c.want) << srt;
    // VTT separates milliseconds with a point, and the text x has no comma of its own.
    EXPECT_EQ(to_vtt(pages, std::span(&segment, 1)).find(','), std::string::npos);
  }
}

TEST(Subtitles, JoinWords) {
  struct Case { std::vector<std::string_view> words; const char* want; };
  // No space goes between two Chinese words, but one does where either side is Latin. An empty
  // word keeps both of its spaces; collapsing blanks is not done here.
  const Case cases[] = {{{"中文", "字幕"}, "中文字幕"}, {{"中文", "word"}, "中文 word"}, {{"word", "中文"}, "word 中文"},
                        {{"a", "", "b"}, "a  b"}, {{}, ""}};
  for (const Case& c : cases) EXPECT_EQ(join_words(c.words), c.want);
}

}  // namespace
}  // namespace vl_engine::captions
