/*
 * Writes the chapter list as text, one line of time and title per chapter, and collects warnings
 * where YouTube's rules are not met. A warning does not hold back the text; only an empty chapter
 * list leaves it empty. The total duration picks one time format for the whole list, by the same
 * one-hour test as chapter_time_label.
 */
#include "vl_engine/chapters.h"

#include "saturating_count.h"
#include "vl_core/unicode.h"

#include <cinttypes>
#include <cstdio>

namespace vl_engine {
namespace {

constexpr double kHourMs = 3600000;
constexpr double kFirstChapterSlackMs = 1000;  // a first chapter before 0:01 counts as at 0:00
constexpr double kShortestChapterMs = 10000;
constexpr std::size_t kFewestChapters = 3;

std::string time_text(double ms, bool with_hours) {
  const std::uint64_t s = saturating_count(ms / 1000);  // 0 for a NaN or a time before 0
  char buf[64];
  // 3725 s reads 1:02:05 with hours and 62:05 without, since the minutes are not wrapped in the
  // short form.
  if (with_hours)
    std::snprintf(buf, sizeof buf, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, s / 3600, (s / 60) % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%02" PRIu64 ":%02" PRIu64, s / 60, s % 60);
  return buf;
}

std::string quoted(const std::string& title) { return "\u201C" + title + "\u201D"; }

}  // namespace

std::string chapter_time_label(double ms, double duration_ms) { return time_text(ms, duration_ms >= kHourMs); }

YoutubeChapters youtube_chapters(std::span<const TimelineChapter> chapters, double duration_ms) {
  YoutubeChapters out;
  if (chapters.empty()) {
    out.warnings.push_back("There are no chapters yet.");
    return out;
  }
  const bool with_hours = duration_ms >= kHourMs;
  if (chapters.front().at_ms >= kFirstChapterSlackMs)
    out.warnings.push_back("YouTube starts the first chapter at 0:00, so " + quoted(chapters.front().title) +
                           " is listed there instead of " + time_text(chapters.front().at_ms, with_hours) + ".");
  if (chapters.size() < kFewestChapters)
    out.warnings.push_back("YouTube shows chapters only when there are at least " + std::to_string(kFewestChapters) +
                           ".");
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    // The first chapter is listed and measured from 0, wherever it was placed: at 4000 with the
    // next at 12000 it counts as 12 s long and gets no warning.
    const double start = i == 0 ? 0 : chapters[i].at_ms;
    // Lengths are taken between neighbours, so the chapters must come in time order; the last one
    // runs to the end of the video.
    const double next = i + 1 < chapters.size() ? chapters[i + 1].at_ms : duration_ms;
    if (next - start < kShortestChapterMs)
      out.warnings.push_back(quoted(chapters[i].title) +
                             " is shorter than 10 s; YouTube needs every chapter to be at least that long.");
    const std::string_view title = vl::unicode::trim(chapters[i].title);
    if (i > 0) out.text += '\n';
    out.text += time_text(start, with_hours) + " " + (title.empty() ? std::string("Untitled") : std::string(title));
  }
  return out;
}

}  // namespace vl_engine
