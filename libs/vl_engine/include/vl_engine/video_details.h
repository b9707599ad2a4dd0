#pragma once
// The details a user pastes when publishing an exported video (title, description, tags),
// drafted by fixed rules without a model, and the text of the details file. Lengths count
// Unicode characters; white space is the White_Space property.

#include "vl_engine/captions.h"
#include "vl_engine/timeline_segments.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_engine {

// What the details of one export are written from.
struct DetailsInput {
  std::string name;                         // the project's name as stored
  std::string transcript;                   // the words spoken in the exported range
  std::vector<std::string> chapter_titles;  // trimmed, in chapter order
  std::string chapters_text;                // the range's chapter lines, no final line break
  double duration_ms = 0;                   // the range's length
  friend bool operator==(const DetailsInput&, const DetailsInput&) = default;
};

struct VideoDetails {
  std::string title;
  std::string description;
  std::vector<std::string> tags;
  bool by_agent = false;
  friend bool operator==(const VideoDetails&, const VideoDetails&) = default;
};

// Words that never become tags.
extern const std::array<std::string_view, 105> STOPWORDS;

// The words (on the recording's clock) that play in [start_ms, end_ms) of the timeline, in
// timeline order, joined by single spaces.
std::string transcript_in_range(const std::vector<captions::CaptionWord>& words,
                                std::span<const TimelineSegment> segments, double start_ms, double end_ms);

VideoDetails video_details(const DetailsInput& input);

// The keyword candidates of a text, one at a time in text order: lower-cased words of at least
// three characters that are neither stopwords nor plain numbers. The text must outlive it.
class KeywordCandidates {
 public:
  explicit KeywordCandidates(std::string_view text) : text_(text) {}
  std::optional<std::string> next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};
inline KeywordCandidates keyword_candidates(std::string_view text) { return KeywordCandidates(text); }

// The description followed by a "Chapters" block with the chapter lines, when there are any.
std::string description_with_chapters(std::string_view description, std::string_view chapter_lines);
// A title written by the agent: single spaces, no outer double quotes, at most 100 characters.
std::string clean_details_title(std::string_view title);
// The text of the details file written beside the exported video.
std::string details_text(const VideoDetails& details);

}  // namespace vl_engine
