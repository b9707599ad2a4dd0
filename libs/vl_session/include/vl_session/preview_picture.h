#pragma once
// The picture a package carries of itself, QuickLook/Preview.png: the frame a tenth into the
// timeline, 540 pixels high and as wide as the output canvas at that height (made even),
// rendered off screen on a GPU context of its own. It is written under a temporary name unique
// to each writer and renamed into place, so a reader sees the old picture or the new one.
//
// The process keeps a count of the background writes of each package still running, so the
// interface can tell a picture that is coming from one that is ready.

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "vl_core/result.h"
#include "vl_session/session_error.h"

namespace vl_session::preview {

inline constexpr std::uint32_t kPictureHeight = 540;

// Renders and writes the picture on the calling thread. A folder that is gone or no longer a
// package by the time the picture is ready is left alone, as is every package once the writes
// were given up, and that is success.
vl::Result<void, SessionError> write_preview(const std::filesystem::path& package);
// Starts write_preview on a thread "quicklook-preview"; a failure is logged as one warning.
// The package counts as pending until the thread ends.
void spawn_preview(const std::filesystem::path& package);
// True while a write started by spawn_preview for the package has not ended. Paths are one
// package when their components agree ("/" or "\", repeated and trailing separators aside).
bool preview_pending(const std::filesystem::path& package);
// Adds `change` to the package's count; a count that falls to 0 or below drops the package.
void adjust_pending(const std::filesystem::path& package, std::int64_t change);
// From now on the writes running and those to come give up at their next step and write no
// picture: the process is ending and waits for them. A package left without one is drawn when
// it is next shown.
void give_up_pending_writes();
// Waits until no package is pending, at most `limit`, then joins the writers; false when some
// write still runs. A process calls it before it exits: a writer that has counted itself done
// still ends its thread (its thread-local state, the GL driver's hooks), and that must not race
// the process's statics as they go.
bool wait_for_pending_writes(std::chrono::milliseconds limit);

// The picture's width for a canvas of that shape: rounded, clamped to 32 bits, made even.
std::uint32_t picture_width(double canvas_width, double canvas_height);
// The picture's time for a timeline ending at `end_ms`: a tenth in, at least 1 s in, at most
// 100 ms before the end (0 for an empty timeline).
double picture_time(double end_ms);

}  // namespace vl_session::preview
