/*
 * Gathers what a video's details are made from: the project's name, the words and chapters within
 * the range, and its length. Both bounds are settled first, since transcript, chapters and
 * duration all depend on the same pair.
 */
#include "vl_export/details_input.h"

#include "vl_core/unicode.h"
#include "vl_engine/chapters.h"
#include "vl_export/export_chapters.h"

#include <cmath>

namespace vl_export {

vl_engine::DetailsInput details_input(const ExportSession& session, std::optional<std::pair<double, double>> range) {
  const auto segments = session.segments();
  const double timeline_end = vl_engine::timeline::timeline_end(segments);
  // fmin and fmax pass over a bound that is not a number.
  const double start = range ? std::fmax(range->first, 0.0) : 0.0;
  const double end = range ? std::fmin(timeline_end, range->second) : timeline_end;

  std::vector<vl_engine::captions::CaptionWord> words;
  for (const auto& page : session.caption_pages()) words.insert(words.end(), page.words.begin(), page.words.end());

  vl_engine::DetailsInput input;
  input.name = session.project().name;
  input.transcript = vl_engine::transcript_in_range(words, segments, start, end);
  const auto chapters = export_chapters(session, start, end);
  // Chapter times already count from the start of the range, so the text is given the range's
  // length, not the timeline's end.
  if (!chapters.empty()) input.chapters_text = vl_engine::youtube_chapters(chapters, end - start).text;
  for (const auto& c : chapters) input.chapter_titles.emplace_back(vl::unicode::trim(c.title));
  input.duration_ms = end - start;
  return input;
}

}  // namespace vl_export
