#include "vl_engine/video_details.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

using Tags = std::vector<std::string>;

std::vector<std::string> candidates(std::string_view text) {
  std::vector<std::string> out;
  auto c = keyword_candidates(text);
  while (auto next = c.next()) out.push_back(*next);
  return out;
}

std::string repeat(std::string_view word, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(word);
  return s;
}

TEST(VideoDetails, KeywordCandidates) {
  EXPECT_EQ(candidates("My Sketch++ tips"), (Tags{"sketch++", "tips"}));
  EXPECT_EQ(candidates("in 2024 at 1080p"), (Tags{"1080p"}));
  EXPECT_EQ(candidates("don\u2019t don't"), (Tags{"don"}));
  EXPECT_EQ(candidates("--c++-- 'quoted' file_name.txt ÜBER"), (Tags{"c++", "quoted", "file", "name", "txt", "über"}));
  EXPECT_EQ(candidates("日本語の字幕"), (Tags{"日本語の字幕"}));
  EXPECT_TRUE(candidates("The video recording").empty());
}

TEST(VideoDetails, Title) {
  struct Case { const char* name; const char* title; };
  const Case cases[] = {{"", "Untitled"}, {"  \u3000 ", "Untitled"}, {" Two  spaces ", "Two  spaces"}};
  for (const Case& c : cases) EXPECT_EQ(video_details({c.name, "", {}, "", 0}).title, c.title);
  EXPECT_TRUE(video_details({"Untitled", "", {}, "", 0}).tags.empty());
  EXPECT_FALSE(video_details({"x", "", {}, "", 0}).by_agent);
}

TEST(VideoDetails, DescriptionBody) {
  const std::string exactly_280(280, 'a');
  EXPECT_EQ(video_details({"", exactly_280, {}, "", 0}).description, exactly_280);

  const std::string first = std::string(99, 'a') + ".";
  const std::string second = " " + std::string(199, 'b') + ".";
  EXPECT_EQ(video_details({"", first + second + " c.", {}, "", 0}).description, first);

  // One long chunk without sentence ends: cut at the last space among its first 280
  // characters, trailing commas dropped, an ellipsis added.
  std::string words;
  while (words.size() < 400) words += "word, ";
  const std::string cut = video_details({"", words, {}, "", 0}).description;
  EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
  EXPECT_EQ(cut.substr(0, cut.size() - 3), words.substr(0, words.rfind(' ', 279)).substr(0, 274));
  EXPECT_EQ(cut[cut.size() - 4], 'd');
  const std::string three_hundred = std::string(150, 'x') + " " + std::string(149, 'y');
  EXPECT_EQ(video_details({"", three_hundred, {}, "", 0}).description, three_hundred);
  // White space inside the transcript becomes single spaces.
  EXPECT_EQ(video_details({"", " a \n\t b ", {}, "", 0}).description, "a b");
}

TEST(VideoDetails, ChaptersBlock) {
  EXPECT_EQ(video_details({"", "", {}, "", 0}).description, "");
  EXPECT_EQ(video_details({"", "", {}, "00:00 Intro", 0}).description, "Chapters\n00:00 Intro");
  EXPECT_EQ(description_with_chapters(" Body ", "\n00:00 Intro\n00:10 End\n"), "Body\n\nChapters\n00:00 Intro\n00:10 End");
  EXPECT_EQ(description_with_chapters("Body", " "), "Body");
}

TEST(VideoDetails, Tags) {
  EXPECT_EQ(video_details({"My Sketch++ tips", "", {}, "", 0}).tags, (Tags{"sketch++", "tips"}));
  // A three-letter word said ten times is no transcript tag, but is one in a chapter title.
  EXPECT_TRUE(video_details({"", repeat("cat", 10), {}, "", 0}).tags.empty());
  EXPECT_EQ(video_details({"", repeat("cat", 10), {"Cat"}, "", 0}).tags, (Tags{"cat"}));
  // Most often first, ties in the order of first saying; fewer than three times is dropped.
  const std::string said = repeat("alpha", 5) + " " + repeat("bravo", 5) + " " + repeat("charlie", 6) + " delta delta";
  EXPECT_EQ(video_details({"", said, {}, "", 0}).tags, (Tags{"charlie", "alpha", "bravo"}));
  // Twelve from the name and chapters leave no room; duplicates are passed over.
  const auto full = video_details({"one1 two2 three3 four4 five5 six6", said, {"six6 seven7 eight8 nine9 ten10 eleven11 twelve12 thirteen13"}, "", 0});
  EXPECT_EQ(full.tags.size(), 12u);
  EXPECT_EQ(full.tags.back(), "twelve12");
}

TEST(VideoDetails, AgentTitle) {
  EXPECT_EQ(clean_details_title("\u201C  A   good\ttitle \u201D"), "A good title");
  EXPECT_EQ(clean_details_title("\"say \"hi\"\""), "say \"hi");
  const std::string spaced = std::string(60, 'a') + " " + std::string(89, 'b');
  EXPECT_EQ(clean_details_title(spaced), std::string(60, 'a') + "\u2026");
  EXPECT_EQ(clean_details_title(std::string(150, 'c')), std::string(99, 'c') + "\u2026");
  EXPECT_EQ(clean_details_title(std::string(100, 'd')), std::string(100, 'd'));
}

TEST(VideoDetails, DetailsText) {
  EXPECT_EQ(details_text({" T ", " D ", {}, false}), "Title\nT\n\nDescription\nD\n");
  EXPECT_EQ(details_text({"T", "D", {"a", " b"}, true}), "Title\nT\n\nDescription\nD\n\nTags\na,  b\n");
}

TEST(VideoDetails, TranscriptInRange) {
  // 0..1000 of the recording plays first, then 5000..6000 at half speed: [1000, 3000).
  vl_project::Slice a, b;
  a.source_end_ms = 1000;
  b.source_start_ms = 5000;
  b.source_end_ms = 6000;
  b.time_scale = 2;
  const auto segments = timeline::build_segments({b, a});  // reordered: the later part plays first
  const std::vector<captions::CaptionWord> words{
      {"first", 100, 200}, {"cut", 2000, 2100}, {" second ", 5000, 5100}, {"  ", 5200, 5300}, {"third", 5500, 5600}};
  EXPECT_EQ(transcript_in_range(words, segments, 0, 1e9), "second third first");
  EXPECT_EQ(transcript_in_range(words, segments, 0, 1000), "second");       // the end is excluded
  EXPECT_EQ(transcript_in_range(words, segments, 1000, 2101), "third first");  // the start is included
  EXPECT_EQ(transcript_in_range(words, segments, std::nan(""), 1e9), "");
  EXPECT_EQ(transcript_in_range(words, {}, 0, 1e9), "");
}

}  // namespace
}  // namespace vl_engine
