#pragma once
// The agent host's reading of a saved preset before it applies it (applying is
// vl_project::preset::copy_preset_assets). The editor's steps, over the parsed description: a
// description in the program's own layout is read from its value, a foreign one is rewritten
// through the in-memory configuration writer.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/preset.h"

#include <filesystem>

namespace vl_services::preset {

// A foreign preset whose settings do not read fails here ("JSON error in <meta.json>: " and the
// reader's message): applying its stand-in defaults would overwrite the project's look.
vl::Result<vl_project::preset::Preset, vl_project::Error> read_preset(const std::filesystem::path& folder);

}  // namespace vl_services::preset
