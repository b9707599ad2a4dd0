#pragma once
// The small rules of start-up: which command-line argument is opened, when the daily update
// check is due, and how tall the bar window is.

#include <cstdint>
#include <optional>
#include <string>

namespace vorelle::shell {

// Why the first command-line argument is not opened; none when it is: a project folder (not a
// link), a video file (mov, mp4, m4v in any case), or a package by name ("vorelle" or
// "roverireveze", exactly, after a dot that does not start the name). The reasons: the
// system's error for a path with nothing at it, "not a project package: <path>" for another
// folder, and "Only projects and videos (MP4, MOV, M4V) can be opened here" for the rest.
std::optional<std::string> argument_refusal(const std::string& arg);

inline constexpr std::uint64_t kUpdateCheckInterval = 86'400;
// `now` in whole seconds since 1970 (negative reads as 0).
bool update_due(bool check_updates, std::optional<std::uint64_t> last_check, std::int64_t now,
                bool fake_version_set);
std::int64_t now_seconds();

// The window height for a wanted bar height: never below 720 when the window has a native
// handle (its shape hides the rest), the height itself otherwise.
float bar_window_height(float wanted, bool native_handle);

}  // namespace vorelle::shell
