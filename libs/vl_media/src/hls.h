#pragma once
#include <filesystem>

namespace vl_media {

// An HLS playlist (file name ending in ".m3u8", lower case exactly) needs
// "-allowed_extensions ALL" so that it may name its segments.
bool is_hls_playlist(const std::filesystem::path& path);

}  // namespace vl_media
