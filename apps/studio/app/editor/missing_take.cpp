/*
 * Looks a take's file name up in the playback engine's list of missing files and words the
 * message.
 */
#include "app/editor/missing_take.h"

#include <algorithm>

namespace vorelle::editor {

bool take_file_missing(const vl_playback::Playback& playback, std::string_view file_name) {
  const auto& missing = playback.missing_voice_overs();
  // An empty name is never reported missing, whatever the list holds.
  return !file_name.empty() && std::ranges::find(missing, file_name) != missing.end();
}

std::string missing_take_text(std::string_view file_name) {
  return "The file " + std::string(file_name) + " is missing from the project's voiceovers folder.";
}

}  // namespace vorelle::editor
