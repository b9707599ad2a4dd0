#pragma once
// Where a recorder session's media file lies in the recording folder.

#include "vl_recording/metadata.h"

#include <filesystem>
#include <optional>

namespace vl_recording {

// The session's outputFilename in `folder` when something exists there; else the same stem
// with ".m3u8", ".mp4", ".m4a" or ".mov", the first that exists (a session may have been
// written as a playlist of segments, or under another container than its name says); else
// none. A name that leads outside the folder (absolute, or with a ".." part) finds nothing.
// File-system errors count as "does not exist".
std::optional<std::filesystem::path> session_media_file(const RecorderSession& session,
                                                        const std::filesystem::path& folder);

}  // namespace vl_recording
