#pragma once
// The presets dialog the editor keeps while it is open: what it does (save the project's look
// as a new preset, rename or delete one), the name being edited, the last failure and the
// confirmed action while the disk writer does it.

#include "ui/disk_writer.h"

#include <chrono>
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

// A confirmed action handed to the disk writer: the dialog stays until it ends, then closes with
// `done` as the status, or shows the failure. A write that takes more than a second says so.
struct PresetWrite {
  ui::DiskWriter::Handle handle;
  std::string done;
  std::chrono::steady_clock::time_point since;
};

struct PresetDialog {
  PresetDialogMode mode;
  std::string name;                  // first set by the menu that opened the dialog
  std::optional<std::string> error;  // the last failed attempt's reason, kept while open
  bool focus_requested = false;      // the name field was given the keyboard focus once
  std::optional<PresetWrite> writing;
  bool name_selected = false;  // the name was selected once the field took the keyboard
};

}  // namespace vorelle::presets
