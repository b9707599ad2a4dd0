#pragma once
// Calendar time in the machine's time zone, and its text in strftime's conversions (time stamps
// in file names, folder names and trash records).

#include <ctime>
#include <string>

namespace vl {

// The local calendar time of a moment given in seconds since the epoch.
std::tm local_time(std::time_t t);
// `format` filled in from `local` by strftime; the text is at most 63 bytes (longer gives "").
std::string time_text(const std::tm& local, const char* format);
// time_text(local_time(t), format).
std::string local_time_text(std::time_t t, const char* format);

}  // namespace vl
