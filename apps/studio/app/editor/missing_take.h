#pragma once
// A voice-over take whose file is gone from the package's "voiceovers" folder, as the playback
// engine found when it last looked for the takes' files (at open and after every edit): the
// take keeps its place, and its lane and its inspector say which file is missing.

#include "vl_playback/playback.h"

#include <string>
#include <string_view>

namespace vorelle::editor {

bool take_file_missing(const vl_playback::Playback& playback, std::string_view file_name);
// "The file NAME is missing from the project's voiceovers folder."
std::string missing_take_text(std::string_view file_name);

}  // namespace vorelle::editor
