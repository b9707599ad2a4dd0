#pragma once
// The JSON side of joining two recordings: the second recording's input events moved onto the
// first's clock and screen, the cursors of both in one list, and the cursor pictures copied over.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_recording/error.h"
#include "vl_recording/folder/join_source.h"
#include "vl_recording/folder/merge_routines.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_recording::merge {

// A new session object: "outputFilename", then the source's five time keys (null when absent).
vl_json::Value session_skeleton(const vl_json::Value& source, std::string_view output_filename);

// The cursor recorder's "cursorsInfoFile", else "cursors.json"; none when the entry names a file
// that is not one plain name.
std::optional<std::string> cursors_file_name(const vl_json::Value& recorder);

// Writes the three event files and the cursors file of the joined recording into `work_folder`
// and appends to `new_recorders` the input and cursor recorders that `joined_metadata` lacks.
// Nothing happens when the second recording has no input recorder.
vl::Result<void, RecordingError> merge_input_and_cursors(const JoinSource& first, const JoinSource& second,
                                                         const JoinLayout& layout,
                                                         const std::filesystem::path& work_folder,
                                                         const vl_json::Value& joined_metadata,
                                                         std::vector<vl_json::Value>& new_recorders);

// What copy_cursor_images added to the first recording, so that a later failure of the join
// can take it out again.
struct CopiedCursorImages {
  std::vector<std::filesystem::path> files;
  std::optional<std::filesystem::path> made_folder;  // the picture folder, when the copy made it
  // Best effort: what cannot be removed stays.
  void remove() const;
};

// Copies the second recording's cursor pictures into the first's picture folder; a picture of
// the same name already there is kept. A failure takes out what was copied.
vl::Result<CopiedCursorImages, RecordingError> copy_cursor_images(const JoinSource& first, const JoinSource& second);

}  // namespace vl_recording::merge
