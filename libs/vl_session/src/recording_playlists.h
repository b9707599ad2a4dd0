#pragma once
// The playlists of a recording's video sessions made readable before they are opened: a
// recorder killed, or whose disk filled, leaves a session's playlist missing, empty or cut
// while its whole segments lie beside it (vl_media/segment_playlist.h).

#include <filesystem>
#include <string>
#include <vector>

#include "vl_recording/metadata.h"

namespace vl_session::source {

// Mends the playlist of every session of `metadata` in `folder` that names one; returns a line
// for the user per playlist made or cut ("channel-1-display-0.m3u8 was made from its segments
// on disk: 6 s"), each also logged.
std::vector<std::string> mend_recording_playlists(const vl_recording::RecordingMetadata& metadata,
                                                  const std::filesystem::path& folder);

}  // namespace vl_session::source
