#pragma once
// Moving projects and templates to the desktop's Trash (the freedesktop Trash of the user's
// data folder), so the user can put them back. Nothing is ever deleted in place of a move.

#include "app/prefs.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vorelle::app {

// Moves a file or folder with everything in it into the Trash, with its ".trashinfo".
// Returns the error text, or nothing on success.
std::optional<std::string> move_to_recycle_bin(const std::filesystem::path& path);

// Up to 30 attempts, 100 ms apart (the editor's files may still be closing); on success drops
// the folder from Recent and saves the preferences. The last attempt's error otherwise.
std::optional<std::string> trash_project_folder(Prefs& prefs, const std::filesystem::path& folder);

// The percent-encoded form of a path for the "Path=" line of a .trashinfo.
std::string trashinfo_path(const std::string& absolute);

}  // namespace vorelle::app
