#pragma once
// The folder picker of "Open Project…".

#include "ui/dialogs.h"

#include <filesystem>
#include <optional>

namespace vorelle::projects {

// The picked folder, or the nearest of its ancestors that is a package by name (so a folder
// inside a package opens the package).
std::optional<std::filesystem::path> pick_project_folder(ui::Dialogs& dialogs);
// The picker's rule for a picked folder.
std::filesystem::path package_of_pick(const std::filesystem::path& picked);

}  // namespace vorelle::projects
