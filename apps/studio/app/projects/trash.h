#pragma once
// Moving projects and templates to the desktop's Trash (the freedesktop Trash of the user's
// data folder), so the user can put them back. Nothing is ever deleted in place of a move.

#include "app/base/prefs.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorelle::projects {

// Moves a file or folder with everything in it into the Trash, with its ".trashinfo".
// Returns the error text, or nothing on success.
std::optional<std::string> move_to_recycle_bin(const std::filesystem::path& path);

// move_to_recycle_bin in up to 30 attempts, 100 ms apart (the editor's files may still be
// closing); the last attempt's error when none worked. `pause` waits between attempts.
using Pause = std::function<void(std::chrono::milliseconds)>;
std::optional<std::string> move_to_recycle_bin_patiently(const std::filesystem::path& folder, const Pause& pause = {});

// move_to_recycle_bin_patiently; on success drops every spelling of the folder from Recent
// (compared by component) and saves the preferences. Its error otherwise, Recent as it was.
std::optional<std::string> trash_recording(base::Prefs& prefs, const std::filesystem::path& folder,
                                           const Pause& pause = {});

// The percent-encoded form of a path for the "Path=" line of a .trashinfo.
std::string trashinfo_path(const std::string& absolute);

}  // namespace vorelle::projects
