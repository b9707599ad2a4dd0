/*
 * Derives a title, description and tags from a video's name, transcript and chapters, and lays
 * such details out as plain text. The description is the start of the transcript, cut at sentence
 * ends, with the chapter lines below it. Tags come from the name, then the chapter titles, then
 * words repeated in the transcript, until the list is full. Length limits count Unicode scalar
 * values rather than bytes.
 */
#include "vl_engine/video_details.h"

#include "vl_core/total_order.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <map>

namespace vl_engine {
namespace {

constexpr std::size_t kBodyLimit = 280;     // the description body aims at this many characters
constexpr std::size_t kBodyHardLimit = 320;  // a single first sentence longer than this is cut
constexpr std::size_t kTitleLimit = 100;
constexpr std::size_t kMaxTags = 12;
constexpr std::size_t kMinRepeats = 3;       // a transcript word must come this often to be a tag
constexpr std::size_t kMinTranscriptTagChars = 4;
constexpr std::string_view kEllipsis = "\u2026";

// The text's chunks between white space, joined with one space.
std::string single_spaced(std::string_view text) {
  std::string out;
  std::size_t pos = 0, chunk = 0;
  auto flush = [&](std::size_t end) {
    // Empty chunks add nothing, so leading, trailing and repeated white space disappears.
    if (end > chunk) {
      if (!out.empty()) out += ' ';
      out.append(text.substr(chunk, end - chunk));
    }
  };
  while (pos < text.size()) {
    // next_scalar moves `pos` past the character, so the position before it is kept as the end of
    // the chunk.
    const std::size_t at = pos;
    if (vl::unicode::is_white_space(vl::unicode::next_scalar(text, pos))) {
      flush(at);
      chunk = pos;
    }
  }
  flush(text.size());
  return out;
}

// The first `limit` characters, cut back to the last space among them when there is one.
std::string_view cut_at_word(std::string_view text, std::size_t limit) {
  std::string_view head = vl::unicode::take_scalars(text, limit);
  // The last word goes even if it ended exactly at the limit: "one two three" at 7 gives "one two"
  // and then "one". Text without a space is cut mid-word.
  if (const std::size_t space = head.rfind(' '); space != std::string_view::npos) head = head.substr(0, space);
  return head;
}

// Sentence chunks: each ends just after '.', '!' or '?' and keeps the space it begins with.
std::vector<std::string_view> sentence_chunks(std::string_view text) {
  std::vector<std::string_view> chunks;
  std::size_t start = 0;
  // Going byte by byte is sound in UTF-8, where these ASCII bytes never occur inside a longer
  // sequence. A number such as "3.5" is split as well, but its parts join up again unless the body
  // stops between them.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' || text[i] == '!' || text[i] == '?') {
      chunks.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) chunks.push_back(text.substr(start));
  return chunks;
}

std::string description_body(const std::string& spoken) {
  if (vl::unicode::scalar_count(spoken) <= kBodyLimit) return std::string(vl::unicode::trim(spoken));
  std::string body;
  std::size_t length = 0;
  for (std::string_view chunk : sentence_chunks(spoken)) {
    const std::size_t n = vl::unicode::scalar_count(chunk);
    // The first chunk goes in whatever its length; later ones only while the total stays within
    // the limit. Chunks of 200, 60 and 50 give 260 and stop, as 310 is over 280.
    if (!body.empty() && length + n > kBodyLimit) break;
    body += chunk;
    length += n;
  }
  // Only a lone first chunk can get here, since adding a later one never takes the total past 280.
  // One of 281 to 320 characters stays whole.
  if (length > kBodyHardLimit) {
    // Punctuation left at the cut is removed so that the ellipsis follows a word.
    std::string_view head = cut_at_word(body, kBodyLimit);
    while (!head.empty() && (head.back() == ',' || head.back() == ';' || head.back() == ':')) head.remove_suffix(1);
    body = std::string(head) + std::string(kEllipsis);
  }
  return std::string(vl::unicode::trim(body));
}

// Keeps the order of the offers, so whatever is offered first has priority when the list fills up.
// Duplicates are dropped and use up no place.
struct TagList {
  std::vector<std::string> tags;
  void offer(std::string candidate) {
    if (tags.size() < kMaxTags && std::find(tags.begin(), tags.end(), candidate) == tags.end()) {
      tags.push_back(std::move(candidate));
    }
  }
  void offer_all(std::string_view text) {
    auto candidates = keyword_candidates(text);
    while (tags.size() < kMaxTags) {
      auto c = candidates.next();
      if (!c) break;
      offer(std::move(*c));
    }
  }
};

// Candidates said at least three times, with at least four characters, most frequent first
// and, among equals, in the order they were first said.
std::vector<std::string> frequent_words(std::string_view transcript) {
  struct Tally {
    std::size_t count = 0;
    std::size_t first = 0;
  };
  std::map<std::string, Tally> tallies;
  auto candidates = keyword_candidates(transcript);
  for (std::size_t n = 0;; ++n) {
    auto c = candidates.next();
    if (!c) break;
    // try_emplace leaves an existing tally alone, so `first` stays the position where the word was
    // first said.
    auto [it, added] = tallies.try_emplace(std::move(*c), Tally{0, n});
    ++it->second.count;
  }
  std::vector<std::pair<std::string, Tally>> kept;
  for (auto& [word, tally] : tallies) {
    if (tally.count >= kMinRepeats && vl::unicode::scalar_count(word) >= kMinTranscriptTagChars) {
      kept.emplace_back(word, tally);
    }
  }
  // No two words share a first position, so the order is fully determined and needs no stable
  // sort.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.second.count != b.second.count) return a.second.count > b.second.count;
    return a.second.first < b.second.first;
  });
  std::vector<std::string> words;
  for (auto& [word, tally] : kept) words.push_back(std::move(word));
  return words;
}

}  // namespace

// Joins the words whose start plays within the range, in the order they are heard.
std::string transcript_in_range(const std::vector<captions::CaptionWord>& words,
                                std::span<const TimelineSegment> segments, double start_ms, double end_ms) {
  struct Kept {
    double at;
    // Points into `words`, which outlives this list.
    std::string_view text;
  };
  std::vector<Kept> kept;
  for (const captions::CaptionWord& w : words) {
    const auto at = timeline::output_time_of(segments, w.start_ms);
    // A word cut from the timeline has no output time and is skipped. The end is excluded, so
    // adjoining ranges do not both take a word.
    if (!at || !(start_ms <= *at && *at < end_ms)) continue;
    const std::string_view text = vl::unicode::trim(w.text);
    if (!text.empty()) kept.push_back({*at, text});
  }
  // Slices may play the source out of order, so the words are sorted by output time.
  vl::stable_sort_by_total_order(kept, &Kept::at);
  std::string out;
  for (const Kept& k : kept) {
    if (!out.empty()) out += ' ';
    out += k.text;
  }
  return out;
}

VideoDetails video_details(const DetailsInput& input) {
  VideoDetails d;
  const std::string_view name = vl::unicode::trim(input.name);
  d.title = name.empty() ? "Untitled" : std::string(name);
  d.description = description_with_chapters(description_body(single_spaced(input.transcript)), input.chapters_text);

  TagList tags;
  // The order of these offers decides which tags survive the cap.
  tags.offer_all(input.name);
  for (const std::string& title : input.chapter_titles) tags.offer_all(title);
  for (std::string& word : frequent_words(input.transcript)) tags.offer(std::move(word));
  d.tags = std::move(tags.tags);
  d.by_agent = false;
  return d;
}

// Both parts are trimmed first, so a blank one counts as empty and leaves no stray heading or gap.
std::string description_with_chapters(std::string_view description, std::string_view chapter_lines) {
  description = vl::unicode::trim(description);
  chapter_lines = vl::unicode::trim(chapter_lines);
  if (chapter_lines.empty()) return std::string(description);
  if (description.empty()) return "Chapters\n" + std::string(chapter_lines);
  return std::string(description) + "\n\nChapters\n" + std::string(chapter_lines);
}

std::string clean_details_title(std::string_view title) {
  const std::string spaced = single_spaced(title);
  std::string_view t = spaced;
  auto is_quote = [](char32_t c) { return c == U'"' || c == 0x201C || c == 0x201D; };
  // Strips straight and curly double quotes one at a time, so nested ones go too; `pos` ends up
  // just past the quote.
  while (!t.empty()) {
    std::size_t pos = 0;
    if (!is_quote(vl::unicode::next_scalar(t, pos))) break;
    t.remove_prefix(pos);
  }
  while (!t.empty()) {
    // last_scalar_start needs text that is not empty, which the loop condition ensures.
    const std::size_t start = vl::unicode::last_scalar_start(t);
    std::size_t pos = start;
    if (!is_quote(vl::unicode::next_scalar(t, pos))) break;
    t = t.substr(0, start);
  }
  t = vl::unicode::trim(t);
  if (vl::unicode::scalar_count(t) <= kTitleLimit) return std::string(t);
  // Cutting at 99 leaves room for the ellipsis within the limit of 100.
  return std::string(cut_at_word(t, kTitleLimit - 1)) + std::string(kEllipsis);
}

std::string details_text(const VideoDetails& details) {
  std::string out = "Title\n";
  out += vl::unicode::trim(details.title);
  out += "\n\nDescription\n";
  out += vl::unicode::trim(details.description);
  out += "\n";
  // Without tags the whole section is left out, heading included.
  if (!details.tags.empty()) {
    out += "\nTags\n";
    for (std::size_t i = 0; i < details.tags.size(); ++i) {
      if (i > 0) out += ", ";
      out += details.tags[i];
    }
    out += "\n";
  }
  return out;
}

}  // namespace vl_engine
