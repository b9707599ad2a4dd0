#pragma once
// Where the import step puts what it makes and which tools it runs: the recordings folder for
// converted videos and Loom downloads, the projects folder for new packages, the companion tool
// for story templates, and the clock the folder names are read from.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace vl_import {

struct ImportPlaces {
  std::filesystem::path recordings;
  std::filesystem::path projects;
  std::optional<std::filesystem::path> companion_tool;  // none: story templates cannot be made
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
};

// The program's own folders: the recordings folder and "Vorelle Projects"; no companion tool
// (the program adds the one beside it).
ImportPlaces default_import_places();

}  // namespace vl_import
