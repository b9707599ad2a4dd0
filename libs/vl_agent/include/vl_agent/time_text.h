#pragma once
// Times in the agent's summaries and messages: minutes, a colon, and seconds with tenths.
//   65,250 ms -> "1:05.3"   59,950 ms -> "1:00.0" (the rounding carries, never "0:60.0")
//   3,723,400 ms -> "62:03.4" (no hours field)   negative or NaN -> "0:00.0"

#include <string>

namespace vl_agent::tools {

std::string format_time(double ms);

}  // namespace vl_agent::tools

namespace vl_agent::items {

// "1:05.3 is not on the timeline"
std::string not_on_timeline_message(double ms);

}  // namespace vl_agent::items

namespace vl_agent::layers {

// "there is no cut at 1:05.3; use a clip's startMs from get_project"
std::string no_cut_message(double ms);

}  // namespace vl_agent::layers
