#pragma once
// Subtitle cues of caption pages on the output timeline, and their SubRip and WebVTT text.

#include "vl_engine/captions.h"
#include "vl_engine/timeline_segments.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_engine::captions {

struct CaptionCue {
  double start_ms = 0;  // output timeline
  double end_ms = 0;
  std::vector<std::string_view> words;  // views into the pages' words: valid while the pages live
  friend bool operator==(const CaptionCue&, const CaptionCue&) = default;
};

// One cue per stretch of a page that plays without a cut; words in parts cut away are left
// out, and the last cue of a page keeps the page's lingering end where that is on the timeline.
std::vector<CaptionCue> cues(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments);

// The words joined with single spaces, except between two CJK words.
std::string join_words(std::span<const std::string_view> words);

// Whole files. A line break inside a word is written as a space, so it cannot end a cue.
std::string to_srt(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments);
std::string to_vtt(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments);

}  // namespace vl_engine::captions
