#pragma once
// Captions from word-timed transcripts: caption words, the pages of words shown together, and
// the state of each word of the page under a time. Times are ms on the recording's clock.

#include "vl_project/transcript.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_engine::captions {

struct CaptionWord {
  std::string text;
  double start_ms = 0;
  double end_ms = 0;
  friend bool operator==(const CaptionWord&, const CaptionWord&) = default;
};

struct CaptionPage {
  std::vector<CaptionWord> words;
  double start_ms = 0;  // of the first word
  double end_ms = 0;    // of the last word, lengthened to linger on screen
  friend bool operator==(const CaptionPage&, const CaptionPage&) = default;
};

struct CaptionMotion {
  bool word_by_word = false;    // each word appears at its own start, not at the page's
  std::uint8_t entrance = 0;    // 0 at once, 1 fade, 2 slide
  std::uint8_t line_growth = 1;  // 0 entire line, 1 left-anchored, 2 centered
  friend bool operator==(const CaptionMotion&, const CaptionMotion&) = default;
};

struct CaptionWordState {
  std::string text;
  float progress = 0;  // how far the entrance has run, 0..1
  float offset = 0;    // how much of the slide is still to go, 0..1
  bool shown = false;
  bool current = false;  // the last word of the page whose start has come
  friend bool operator==(const CaptionWordState&, const CaptionWordState&) = default;
};

struct CaptionView {
  std::vector<CaptionWordState> words;  // one per page word
  std::uint8_t line_growth = 1;
  friend bool operator==(const CaptionView&, const CaptionView&) = default;
};

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The words of one transcript, `offset_ms` added to every time, ordered by start. Sound labels
// ("[music]") are left out unless `include_sound_labels`.
std::vector<CaptionWord> transcript_words(const std::vector<vl_project::TranscriptItem>& items, double offset_ms,
                                          bool include_sound_labels);

// Groups words (ordered by start) into pages of at most `char_limit` characters and
// `word_limit` words; a pause of more than 1200 ms or a sentence end starts a new page. Mostly
// CJK text gets limits of char_limit / 2 + 2 for both.
std::vector<CaptionPage> paginate(const std::vector<CaptionWord>& words, std::size_t char_limit,
                                  std::size_t word_limit);

// From the captions settings "wordsReveal", "wordEntrance" and "lineGrowth".
CaptionMotion motion_from_config(std::string_view words_reveal, std::string_view word_entrance,
                                 std::string_view line_growth);

// The page under `time_ms` with the state of each of its words; none between pages.
std::optional<CaptionView> page_at(const std::vector<CaptionPage>& pages, double time_ms, const CaptionMotion& motion);

}  // namespace vl_engine::captions
