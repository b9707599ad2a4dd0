#pragma once
// The presets dialog the editor keeps while it is open: what it does (save the project's look
// as a new preset, rename or delete one), the name being edited and the last failure.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::presets {

struct SaveAsPreset {};
struct RenamePreset {
  std::filesystem::path folder;
};
struct DeletePreset {
  std::filesystem::path folder;
};
using PresetDialogMode = std::variant<SaveAsPreset, RenamePreset, DeletePreset>;

struct PresetDialog {
  PresetDialogMode mode;
  std::string name;                  // first set by the menu that opened the dialog
  std::optional<std::string> error;  // the last failed attempt's reason, kept while open
  bool focus_requested = false;      // the name field was given the keyboard focus once
};

}  // namespace vorelle::presets
