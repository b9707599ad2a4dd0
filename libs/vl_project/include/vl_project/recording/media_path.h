#pragma once
// Where a recorder session's media file is: the file it names, or one of the same stem that the
// recorder wrote in another container (an HLS playlist while recording, an MP4 once joined).

#include "vl_project/recording/metadata.h"

#include <filesystem>
#include <optional>

namespace vl_project::recording {

// The folder joined with the session's outputFilename when something exists there; otherwise the
// stem with ".m3u8", ".mp4", ".m4a" and ".mov" in that order, the first that exists. Nothing for
// a session without outputFilename, when none exists, or when the name leads outside the folder.
std::optional<std::filesystem::path> session_media_path(const RecorderSession& session,
                                                        const std::filesystem::path& folder);

}  // namespace vl_project::recording
