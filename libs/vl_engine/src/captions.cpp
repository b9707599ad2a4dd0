/*
 * Turns transcript items into timed words, groups the words into pages and, for a given time,
 * works out which page is visible and how far each word's entrance has come. transcript_words
 * sorts by start so that paginate can compare neighbours, and the page order that results is what
 * the binary search in page_at relies on. Nothing is kept between calls, so times can be asked for
 * in any order.
 */
#include "vl_engine/captions.h"

#include "vl_core/total_order.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::captions {
namespace {

constexpr double kPageGapMs = 1200;  // a longer pause starts a new page
constexpr double kLingerMs = 700;    // a page stays this much longer, up to the next page
constexpr double kEntranceMs = 160;

// Kana and the main CJK ideograph blocks, by a word's first character.
bool starts_cjk(std::string_view word) {
  if (word.empty()) return false;
  std::size_t pos = 0;
  const char32_t c = vl::unicode::next_scalar(word, pos);
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

bool ends_sentence(std::string_view word) {
  if (word.empty()) return false;
  switch (vl::unicode::last_scalar(word)) {
    case U'!': case U'.': case U'?': case 0x061F: case 0x0964: case 0x3002: case 0xFF01: case 0xFF1F:
      return true;
    default:
      return false;
  }
}

// `open` must hold at least one word, since front and back of an empty vector are undefined. The
// clear makes the moved-from vector a known empty one that the caller can fill again.
CaptionPage close_page(std::vector<CaptionWord>& open) {
  CaptionPage page{std::move(open), 0, 0};
  page.start_ms = page.words.front().start_ms;
  page.end_ms = page.words.back().end_ms;
  open.clear();
  return page;
}

// The number of entries of `list` whose start is at most `t`.
template <class T>
std::size_t started_by(const std::vector<T>& list, double t) {
  // Needs `list` sorted by start. An entry starting exactly at `t` counts: with starts 0, 500, 500
  // the result is 3 at 500 and 1 at 499.
  auto after = std::upper_bound(list.begin(), list.end(), t, [](double x, const T& e) { return x < e.start_ms; });
  return static_cast<std::size_t>(after - list.begin());
}

}  // namespace

std::vector<CaptionWord> transcript_words(const std::vector<vl_project::TranscriptItem>& items, double offset_ms,
                                          bool include_sound_labels) {
  std::vector<CaptionWord> words;
  for (const vl_project::TranscriptItem& item : items) {
    if (!include_sound_labels && item.type == "sound-label") continue;
    const std::string_view text = vl::unicode::trim(item.text);
    if (text.empty()) continue;
    // fmax: a start that is not a number gives way to the end.
    words.push_back({std::string(text), item.start_ms + offset_ms, std::fmax(item.start_ms, item.end_ms) + offset_ms});
  }
  // Stable, so words with equal starts keep the transcript's order.
  vl::stable_sort_by_total_order(words, &CaptionWord::start_ms);
  return words;
}

std::vector<CaptionPage> paginate(const std::vector<CaptionWord>& words, std::size_t char_limit,
                                  std::size_t word_limit) {
  const auto cjk = static_cast<std::size_t>(
      std::count_if(words.begin(), words.end(), [](const CaptionWord& w) { return starts_cjk(w.text); }));
  // When more than half of the words start with a CJK character, both limits become the same
  // number: a char_limit of 42 gives 23 for each, whatever word_limit was.
  if (2 * cjk > words.size()) char_limit = word_limit = char_limit / 2 + 2;

  std::vector<CaptionPage> pages;
  std::vector<CaptionWord> open;
  std::size_t length = 0;
  for (const CaptionWord& word : words) {
    const std::size_t chars = vl::unicode::scalar_count(word.text);
    if (!open.empty()) {
      const CaptionWord& last = open.back();
      // The 1 is the space before the word: with a limit of 20 and a length of 15, a word of 4
      // characters still fits and one of 5 starts a page. A word over the limit by itself still
      // gets a page, because an empty page is not tested. `last` points into `open`, so it must
      // not be used after close_page.
      if (length + 1 + chars > char_limit || open.size() >= word_limit || word.start_ms - last.end_ms > kPageGapMs ||
          ends_sentence(last.text)) {
        pages.push_back(close_page(open));
        length = 0;
      }
    }
    length += chars + (open.empty() ? 0 : 1);
    open.push_back(word);
  }
  if (!open.empty()) pages.push_back(close_page(open));

  // Runs once all pages exist, because each end depends on the next start. A page whose last word
  // ends at 3000 stays until 3700, or until 3400 if the next page starts then.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const double lingered = pages[i].end_ms + kLingerMs;
    const bool has_next = i + 1 < pages.size() && !std::isnan(pages[i + 1].start_ms);
    pages[i].end_ms = has_next ? std::min(lingered, pages[i + 1].start_ms) : lingered;
  }
  return pages;
}

CaptionMotion motion_from_config(std::string_view words_reveal, std::string_view word_entrance,
                                 std::string_view line_growth) {
  CaptionMotion m;
  m.word_by_word = words_reveal == "word-by-word";
  if (word_entrance == "fade" || word_entrance == "fade-in") {
    m.entrance = 1;
  } else if (word_entrance == "slide" || word_entrance == "slide-in") {
    m.entrance = 2;
  }
  // Any name other than these two, an empty one included, gives 1.
  m.line_growth = line_growth == "entire-line" ? 0 : line_growth == "centered" ? 2 : 1;
  return m;
}

std::optional<CaptionView> page_at(const std::vector<CaptionPage>& pages, double time_ms, const CaptionMotion& motion) {
  if (std::isnan(time_ms)) return std::nullopt;
  const std::size_t count = started_by(pages, time_ms);
  // The latest started page is the only candidate. Its end is exclusive, and the negated
  // comparison also hides a page whose end is not a number.
  if (count == 0 || !(time_ms < pages[count - 1].end_ms)) return std::nullopt;
  const CaptionPage& page = pages[count - 1];
  const std::size_t started = started_by(page.words, time_ms);

  CaptionView view;
  view.line_growth = motion.line_growth;
  view.words.reserve(page.words.size());
  for (std::size_t i = 0; i < page.words.size(); ++i) {
    const CaptionWord& word = page.words[i];
    CaptionWordState s;
    s.text = word.text;
    // Without word-by-word reveal all words count from the page's start and so enter together.
    const double elapsed = time_ms - (motion.word_by_word ? word.start_ms : page.start_ms);
    s.shown = elapsed >= 0;
    if (s.shown && motion.entrance == 0) {
      s.progress = 1;
    } else if (s.shown) {
      const auto u = static_cast<float>(std::clamp(elapsed / kEntranceMs, 0.0, 1.0));
      // Eases out: 80 ms in, u is 0.5 and progress 0.75, so a sliding word has an offset of 0.25
      // left.
      s.progress = 1.0f - (1.0f - u) * (1.0f - u);
      s.offset = motion.entrance == 1 ? 0.0f : 1.0f - s.progress;
    }
    // The last started word stays current through a pause, until the next one starts.
    s.current = started > 0 && i == started - 1;
    view.words.push_back(std::move(s));
  }
  return view;
}

}  // namespace vl_engine::captions
