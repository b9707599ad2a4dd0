/*
 * Follows captions from transcript items to timed words, from words to pages, and from a page to
 * the state of each word at a given moment. The pages depend on character and word limits,
 * sentence ends and pauses, and the drawn state on the motion settings.
 */
#include "vl_engine/captions.h"

#include <gtest/gtest.h>

namespace vl_engine::captions {
namespace {

vl_project::TranscriptItem item(std::string text, double start, double end, std::optional<std::string> type = {}) {
  vl_project::TranscriptItem i;
  i.text = std::move(text);
  i.start_ms = start;
  i.end_ms = end;
  i.type = std::move(type);
  return i;
}

std::vector<std::size_t> page_sizes(const std::vector<CaptionPage>& pages) {
  std::vector<std::size_t> sizes;
  for (const CaptionPage& p : pages) sizes.push_back(p.words.size());
  return sizes;
}

std::vector<CaptionWord> words_of(std::vector<std::string> texts, double step = 100) {
  std::vector<CaptionWord> w;
  // Each word lasts half a step, so the default gap is 50 ms, too short for a pause to split a
  // page in the limit tests.
  for (std::size_t i = 0; i < texts.size(); ++i) w.push_back({texts[i], i * step, i * step + step / 2});
  return w;
}

TEST(CaptionWords, FromTranscript) {
  const std::vector<vl_project::TranscriptItem> items{
      item(" world\u00A0", 500, 400), item("[music]", 0, 300, "sound-label"), item("hello", 100, 200),
      item(" \u2003", 50, 60), item("again", 500, 900), item("nan", std::nan(""), 950)};
  // The second argument is added to every time and the third lets sound labels in. Text is trimmed
  // of Unicode spaces too, which empties the fourth item and removes it. Words are then sorted by
  // start: hello 100, world 500, again 500, and the last one at 950.
  const auto words = transcript_words(items, 1000, false);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], (CaptionWord{"hello", 1100, 1200}));
  EXPECT_EQ(words[1], (CaptionWord{"world", 1500, 1500}));  // an end before the start is raised
  EXPECT_EQ(words[2].text, "again");                       // equal starts keep their order
  EXPECT_EQ(words[3].end_ms, 1950);                        // a start that is not a number: its end
  // With labels let in, "[music]" starts at 0 and comes first.
  EXPECT_EQ(transcript_words(items, 0, true).front().text, "[music]");
}

TEST(CaptionPages, Limits) {
  const auto five = words_of({"abc", "defgh", "ijklm", "nop", "qrstu"});
  // The limits are characters, then words, per page; the fifth word is one over the 4 allowed.
  EXPECT_EQ(page_sizes(paginate(five, 24, 4)), (std::vector<std::size_t>{4, 1}));
  EXPECT_EQ(page_sizes(paginate(five, 42, kNoLimit)), (std::vector<std::size_t>{5}));
  // A word longer than the whole limit gets a page to itself and is not broken up.
  EXPECT_EQ(page_sizes(paginate(words_of({std::string(30, 'x'), "a"}), 24, 4)), (std::vector<std::size_t>{1, 1}));
  // A full stop closes the page, a comma does not.
  EXPECT_EQ(page_sizes(paginate(words_of({"one.", "two,", "three"}), 42, kNoLimit)),
            (std::vector<std::size_t>{1, 2}));
  // Three of five words in kana: 14 characters and 14 words a page.
  const auto kana = words_of({"かな", "カナ", "ひら", "abcdefghi", "x"});
  // The limits passed in give way to the kana ones. Three kana words and "abcdefghi" exceed 14
  // characters, so the page breaks after the third. Characters are counted, not bytes: the three
  // kana words alone take 18 bytes in UTF-8.
  EXPECT_EQ(page_sizes(paginate(kana, 24, 4)), (std::vector<std::size_t>{3, 2}));
  EXPECT_TRUE(paginate({}, 24, 4).empty());
}

TEST(CaptionPages, PausesAndLingering) {
  std::vector<CaptionWord> w{{"a", 0, 1000}, {"b", 2200, 2500}, {"c.", 3701, 5000}, {"d", 5300, 5400}, {"e", 9000, 9100}};
  const auto pages = paginate(w, 42, kNoLimit);
  EXPECT_EQ(page_sizes(pages), (std::vector<std::size_t>{2, 1, 1, 1}));  // 1200 ms joins, 1201 splits, "." ends
  // A page stays 700 ms after its last word unless the next one begins sooner: 5000 + 700 is cut
  // to 5300.
  EXPECT_EQ(pages[1].end_ms, 5300);  // up to the next page
  EXPECT_EQ(pages[2].end_ms, 6100);  // 700 ms more
  EXPECT_EQ(pages[3].end_ms, 9800);
}

TEST(CaptionMotion, FromSettings) {
  EXPECT_EQ(motion_from_config("word-by-word", "fade", "entire-line"), (CaptionMotion{true, 1, 0}));
  EXPECT_EQ(motion_from_config("line-by-line", "slide-in", "centered"), (CaptionMotion{false, 2, 2}));
  // Matching is case-sensitive, so this spelling does not turn on word-by-word, and an unknown
  // line setting gives growth 1.
  EXPECT_EQ(motion_from_config("Word-By-Word", "appear", "whatever"), (CaptionMotion{false, 0, 1}));
  EXPECT_EQ(motion_from_config("", "fade-in", "left-anchored").entrance, 1);
  EXPECT_EQ(motion_from_config("", "slide", "").entrance, 2);
}

TEST(CaptionPageAt, WordStates) {
  const std::vector<CaptionPage> pages = {{{{"a", 0, 100}, {"b", 500, 600}, {"c", 1000, 1100}}, 0, 1800}};
  EXPECT_FALSE(page_at(pages, -1, {}));
  // The page's end is exclusive, and a time that is not a number finds no page.
  EXPECT_FALSE(page_at(pages, 1800, {}));
  EXPECT_FALSE(page_at(pages, std::nan(""), {}));
  EXPECT_TRUE(page_at(pages, 0, {}));

  for (bool by_word : {true, false}) {
    SCOPED_TRACE(by_word);
    // 700 falls in the silence between b and c. b stays current until c starts; c is hidden in
    // word-by-word mode and fully shown otherwise.
    const auto view = page_at(pages, 700, {by_word, 0, 2});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->line_growth, 2);
    EXPECT_TRUE(view->words[0].shown);
    EXPECT_TRUE(view->words[1].shown);
    EXPECT_EQ(view->words[2].shown, !by_word);
    EXPECT_EQ(view->words[2].progress, by_word ? 0 : 1);
    EXPECT_FALSE(view->words[0].current);
    EXPECT_TRUE(view->words[1].current);
  }
  // 80 ms after b starts, its entrance is 0.75 done. A slide leaves the remaining 0.25 as offset,
  // while a fade at the same moment never moves the word. a has finished its entrance and sits at
  // rest.
  const auto slide = page_at(pages, 580, {true, 2, 1});
  EXPECT_EQ(slide->words[1].progress, 0.75f);
  EXPECT_EQ(slide->words[1].offset, 0.25f);
  EXPECT_EQ(slide->words[0].progress, 1.0f);
  EXPECT_EQ(slide->words[0].offset, 0.0f);
  const auto fade = page_at(pages, 580, {true, 1, 1});
  EXPECT_EQ(fade->words[1].progress, 0.75f);
  EXPECT_EQ(fade->words[1].offset, 0.0f);
}

}  // namespace
}  // namespace vl_engine::captions
