#pragma once
// The read-only lines of the item inspectors: where a zoom lies in the recording and on the
// edited timeline, and where an audio clip sits.

#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_clips.h"
#include "vl_project/scene.h"

#include <span>
#include <string>

namespace vorelle::sidebar {

// "00:07.25": minutes of at least two digits, seconds with two decimals in five characters;
// negative times read as 0.
std::string zoom_time_text(double ms);
// "0:05.00": the same with the minutes as they come.
std::string clip_time_text(double ms);
// "7250 ms": rounded to a whole millisecond.
std::string ms_text(double ms);

// "Source 00:07.25 – 00:10.00 (2.75s)".
std::string zoom_source_label(const vl_project::Zoom& z);
// "Timeline 00:06.25 – 00:09.00", or "Partly inside a cut region" when the start or the last
// moment of the zoom lies in no kept segment.
std::string zoom_timeline_label(const vl_project::Zoom& z, std::span<const vl_engine::TimelineSegment> segments);

// "Microphone · 0:00.00 – 0:05.00 on the timeline".
std::string audio_clip_place_line(const vl_project::AudioClip& c);

}  // namespace vorelle::sidebar
