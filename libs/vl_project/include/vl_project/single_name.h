#pragma once
// Names that come from files (data entries, voice-over and media names) become file names only
// when each is one plain name, so that nothing is written outside the package.

#include "vl_recording/file_names.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vl_project {

// The recording folder owns the rule; packages name their files by it too.
using vl_recording::is_single_name;

// The file a project's name for a file of `folder` (a take in "voiceovers", a music file in
// "assets") stands for: the name's last "/"-separated part inside `folder`, so that no name
// read from a project leads out of it. None when that part is empty, "." or "..", or holds a
// NUL byte (the system would end the path there).
std::optional<std::filesystem::path> file_in_folder(const std::filesystem::path& folder, std::string_view name);

}  // namespace vl_project
