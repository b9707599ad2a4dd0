#pragma once
// Chapters on the output timeline. A chapter is stored against the recording (a source moment,
// or a title-card slice), so its timeline time is derived again from the current segments
// whenever it is needed and it stays with its moment through cuts and speed changes.

#include "vl_engine/timeline_segments.h"
#include "vl_project/chapters.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_engine {

struct TimelineChapter {
  std::string id;
  std::string title;  // as stored, untrimmed
  double at_ms = 0;
  friend bool operator==(const TimelineChapter&, const TimelineChapter&) = default;
};

// At the start of its title card when `card` names a card slice of the scene (none when the
// segments are too few for it); otherwise where its source moment plays, none when cut away.
std::optional<double> place_chapter(const vl_project::Chapter& chapter, const vl_project::Scene& scene,
                                    std::span<const TimelineSegment> segments);

// The scene's chapters that have a place, sorted stably by time.
std::vector<TimelineChapter> timeline_chapters(const vl_project::Scene& scene,
                                               std::span<const TimelineSegment> segments);

// The chapters (sorted by time) of the stretch [start, end), re-based to start at 0: of those at
// or before the start only the last remains, and the first always starts at 0.
std::vector<TimelineChapter> chapters_in_range(std::span<const TimelineChapter> chapters, double start_ms,
                                               double end_ms);

// The chapter lines of a video description, and what breaks the video site's rules for them.
struct YoutubeChapters {
  std::string text;  // lines joined with "\n", none at the end; empty without chapters
  std::vector<std::string> warnings;
  friend bool operator==(const YoutubeChapters&, const YoutubeChapters&) = default;
};

// A chapter's time as its lines show it: whole seconds as "h:mm:ss" in a timeline of an hour or
// more (`duration_ms`), else "mm:ss"; a time before 0 reads as 0.
std::string chapter_time_label(double ms, double duration_ms);

// `chapters` in time order; `duration_ms` of the timeline or exported range, which also picks
// the time form ("h:mm:ss" from one hour on, else "mm:ss").
YoutubeChapters youtube_chapters(std::span<const TimelineChapter> chapters, double duration_ms);

}  // namespace vl_engine
